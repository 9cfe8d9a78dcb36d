// Stand-in for the Selection scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Selection : public SceneFrame<Selection> {
public:
    static constexpr const char* kClassName = "Selection";
    static constexpr BackKey kBackKey = BackKey::Nothing;
    // The chosen patient, 1 to 4 (0 until the first choice); never reset.
    static int charSelected;

    bool setUp();
};

}  // namespace tandrimo
