#include "game/storylines/bone/operation_scene.h"

namespace tandrimo {

bool OperationScene::setUp() {
    return true;
}

}  // namespace tandrimo
