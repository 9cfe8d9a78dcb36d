// Stand-in for the X-ray clipping layer.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Xray : public SceneFrame<Xray> {
public:
    static constexpr const char* kClassName = "Xray";
    static constexpr BackKey kBackKey = BackKey::Nothing;
    // The X-ray picture inside the layer (set by its set-up) and the lower-left corner of the
    // window it shows through (written by the check-up scene every frame of the sweep).
    static tdm::Node* xray;
    static tdm::Vec2 point;

    bool setUp();
};

}  // namespace tandrimo
