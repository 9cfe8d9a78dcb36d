// Stand-in for the Operation3 scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Operation3 : public SceneFrame<Operation3> {
public:
    static constexpr const char* kClassName = "Operation3";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
};

}  // namespace tandrimo
