#include "game/frontend/last_scene.h"

namespace tandrimo {

bool LastScene::setUp() {
    return true;
}

}  // namespace tandrimo
