#include "game/storylines/tummy/germs_layer.h"

namespace tandrimo {

bool GermsLayer::setUp() {
    return true;
}

}  // namespace tandrimo
