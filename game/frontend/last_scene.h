// Stand-in for the LastScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class LastScene : public SceneFrame<LastScene> {
public:
    static constexpr const char* kClassName = "LastScene";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
};

}  // namespace tandrimo
