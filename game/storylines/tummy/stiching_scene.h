// Stand-in for the StichingScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class StichingScene : public SceneFrame<StichingScene> {
public:
    static constexpr const char* kClassName = "StichingScene";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
};

}  // namespace tandrimo
