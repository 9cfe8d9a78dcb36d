#include "game/storylines/hand/dirt_scene.h"

namespace tandrimo {

bool DirtScene::setUp() {
    return true;
}

}  // namespace tandrimo
