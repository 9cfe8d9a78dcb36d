// Stand-in for the TargetShowScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class TargetShowScene : public SceneFrame<TargetShowScene> {
public:
    static constexpr const char* kClassName = "TargetShowScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;
    // True while that mini-game of the tummy storyline has not been started.
    static bool flagtarget1, flagtarget2, flagtarget3;

    bool setUp();
};

}  // namespace tandrimo
