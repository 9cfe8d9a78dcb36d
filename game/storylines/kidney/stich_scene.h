// Stand-in for the StichScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class StichScene : public SceneFrame<StichScene> {
public:
    static constexpr const char* kClassName = "StichScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
