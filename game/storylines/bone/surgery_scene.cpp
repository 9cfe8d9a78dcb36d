#include "game/storylines/bone/surgery_scene.h"

namespace tandrimo {

bool SurgeryScene::setUp() {
    return true;
}

}  // namespace tandrimo
