// Stand-in for the GermsLayer scene: a frame with nothing in it yet.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class GermsLayer : public SceneFrame<GermsLayer> {
public:
    static constexpr const char* kClassName = "GermsLayer";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
};

}  // namespace tandrimo
