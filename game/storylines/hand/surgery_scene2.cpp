#include "game/storylines/hand/surgery_scene2.h"

namespace tandrimo {

bool SurgeryScene2::setUp() {
    return true;
}

}  // namespace tandrimo
