#include "game/storylines/tummy/target_show_scene.h"

namespace tandrimo {

bool TargetShowScene::setUp() {
    return true;
}

}  // namespace tandrimo
