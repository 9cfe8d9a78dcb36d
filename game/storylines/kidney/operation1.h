// Stand-in for the Operation1 scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Operation1 : public SceneFrame<Operation1> {
public:
    static constexpr const char* kClassName = "Operation1";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
};

}  // namespace tandrimo
