// Stand-in for the CheckUpScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class CheckUpScene : public SceneFrame<CheckUpScene> {
public:
    static constexpr const char* kClassName = "CheckUpScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
