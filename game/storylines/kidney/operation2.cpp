#include "game/storylines/kidney/operation2.h"

namespace tandrimo {

bool Operation2::setUp() {
    return true;
}

}  // namespace tandrimo
