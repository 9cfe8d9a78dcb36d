// The X-ray layer: the X-ray picture, seen only through a 450 x 200 point window whose
// lower-left corner is Xray::point. The check-up scene moves the window with its X-ray machine.
#pragma once

#include <optional>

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
    static constexpr tdm::Size kWindow{450, 200};

    ~Xray() override;
    bool setUp();
    // Read each time the layer is drawn, so the window is wherever the point is in that frame.
    std::optional<tdm::Rect> clipRect() const override { return tdm::Rect(point, kWindow); }

private:
    tdm::Node* picture = nullptr;
};

}  // namespace tandrimo
