#include "game/frontend/main_scene.h"

namespace tandrimo {

bool MainScene::setUp() {
    return true;
}

}  // namespace tandrimo
