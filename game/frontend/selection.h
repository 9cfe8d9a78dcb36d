// Patient selection: the four zombie patients on a turning carousel. A swipe turns it forward
// or backward, a tap on the front patient chooses that patient for the check-up.
#pragma once

#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Selection : public SceneFrame<Selection> {
public:
    static constexpr const char* kClassName = "Selection";
    static constexpr BackKey kBackKey = BackKey::Nothing;
    // The chosen patient, 1 to 4 (0 until the first choice); never reset.
    static int charSelected;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

private:
    // Brings the next patient to the front; the carousel's places are where the patients
    // stand now.
    void turn(tdm::Sprite* front, bool forward);

    // Element i is patient i + 1 for the life of the scene; only their places change.
    tdm::Sprite* patients[4] = {};
    tdm::Sprite* text = nullptr;
    tdm::Vec2 touchStart;
    tdm::Vec2 touchEnd;
    // +1 per forward turn, -1 per backward turn; negative after backward turns from the start.
    int turns = 0;
};

}  // namespace tandrimo
