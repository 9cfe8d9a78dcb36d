#include "game/storylines/kidney/operation1.h"

namespace tandrimo {

bool Operation1::setUp() {
    return true;
}

}  // namespace tandrimo
