// Stand-in for the HammerMiniGame scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class HammerMiniGame : public SceneFrame<HammerMiniGame> {
public:
    static constexpr const char* kClassName = "HammerMiniGame";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
