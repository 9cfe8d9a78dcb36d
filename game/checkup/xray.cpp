#include "game/checkup/xray.h"

namespace tandrimo {

bool Xray::setUp() {
    return true;
}

}  // namespace tandrimo
