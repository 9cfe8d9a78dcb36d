#include "game/storylines/hand/hand_open_scene.h"

namespace tandrimo {

bool HandOpenScene::setUp() {
    return true;
}

}  // namespace tandrimo
