#include "game/storylines/hand/close_wound_scene.h"

namespace tandrimo {

bool closeWoundScene::setUp() {
    return true;
}

}  // namespace tandrimo
