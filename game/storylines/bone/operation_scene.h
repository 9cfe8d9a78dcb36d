// Stand-in for the OperationScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class OperationScene : public SceneFrame<OperationScene> {
public:
    static constexpr const char* kClassName = "OperationScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
