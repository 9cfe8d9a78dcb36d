// Stand-in for the MainScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class MainScene : public SceneFrame<MainScene> {
public:
    static constexpr const char* kClassName = "MainScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
