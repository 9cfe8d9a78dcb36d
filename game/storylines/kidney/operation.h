// Stand-in for the Operation scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Operation : public SceneFrame<Operation> {
public:
    static constexpr const char* kClassName = "Operation";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
};

}  // namespace tandrimo
