#include "game/storylines/kidney/operation.h"

namespace tandrimo {

bool Operation::setUp() {
    return true;
}

}  // namespace tandrimo
