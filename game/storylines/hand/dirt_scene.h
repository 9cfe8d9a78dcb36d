// Stand-in for the DirtScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class DirtScene : public SceneFrame<DirtScene> {
public:
    static constexpr const char* kClassName = "DirtScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
