#include "game/checkup/check_up_scene.h"

namespace tandrimo {

bool CheckUpScene::setUp() {
    return true;
}

}  // namespace tandrimo
