// Stand-in for the SurgeryScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class SurgeryScene : public SceneFrame<SurgeryScene> {
public:
    static constexpr const char* kClassName = "SurgeryScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
