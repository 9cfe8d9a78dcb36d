// Stand-in for the FlappyGame scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class FlappyGame : public SceneFrame<FlappyGame> {
public:
    static constexpr const char* kClassName = "FlappyGame";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
