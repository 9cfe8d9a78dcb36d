// Stand-in for the SurgeryScene2 scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class SurgeryScene2 : public SceneFrame<SurgeryScene2> {
public:
    static constexpr const char* kClassName = "SurgeryScene2";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
