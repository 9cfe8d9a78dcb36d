#include "game/frontend/selection.h"

namespace tandrimo {

bool Selection::setUp() {
    return true;
}

}  // namespace tandrimo
