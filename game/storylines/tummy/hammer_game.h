// Stand-in for the HammerGame scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class HammerGame : public SceneFrame<HammerGame> {
public:
    static constexpr const char* kClassName = "HammerGame";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
