// Stand-in for the TummyOperationScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class TummyOperationScene : public SceneFrame<TummyOperationScene> {
public:
    static constexpr const char* kClassName = "TummyOperationScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
