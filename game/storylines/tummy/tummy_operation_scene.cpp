#include "game/storylines/tummy/tummy_operation_scene.h"

namespace tandrimo {

bool TummyOperationScene::setUp() {
    return true;
}

}  // namespace tandrimo
