#include "game/storylines/tummy/stiching_scene.h"

namespace tandrimo {

bool StichingScene::setUp() {
    return true;
}

}  // namespace tandrimo
