/*
 * Reports success from set-up without adding anything of its own.
 */
#include "game/storylines/kidney/operation3.h"

namespace tandrimo {

bool Operation3::setUp() {
    return true;
}

}  // namespace tandrimo
