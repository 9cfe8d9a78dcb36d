// Stand-in for the KidneyScene scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class KidneyScene : public SceneFrame<KidneyScene> {
public:
    static constexpr const char* kClassName = "KidneyScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
