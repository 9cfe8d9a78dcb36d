// Stand-in for the HandOpenScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class HandOpenScene : public SceneFrame<HandOpenScene> {
public:
    static constexpr const char* kClassName = "HandOpenScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
