#include "game/storylines/kidney/stich_scene.h"

namespace tandrimo {

bool StichScene::setUp() {
    return true;
}

}  // namespace tandrimo
