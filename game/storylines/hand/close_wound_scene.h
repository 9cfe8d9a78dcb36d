// Stand-in for the closeWoundScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class closeWoundScene : public SceneFrame<closeWoundScene> {
public:
    static constexpr const char* kClassName = "closeWoundScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
