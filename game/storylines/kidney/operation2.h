// Stand-in for the Operation2 scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Operation2 : public SceneFrame<Operation2> {
public:
    static constexpr const char* kClassName = "Operation2";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
