#include "game/storylines/kidney/kidney_scene.h"

namespace tandrimo {

bool KidneyScene::setUp() {
    return true;
}

}  // namespace tandrimo
