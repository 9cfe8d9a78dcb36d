// The hand opening scene, second of patient 2's hand wound storyline: a marker draws the cut
// line, a scalpel cuts along it and the blood runs, a cotton ball wipes the blood away, and a
// snatcher opens the wound. The scene then fades to the wound cleaning and bone setting.
//
// Drawing, cutting and wiping each move an opacity by 3 per touch move over the right place, so
// the line appears (or the blood goes) under the finger.
#pragma once

#include <array>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class HandOpenScene : public SceneFrame<HandOpenScene> {
public:
    static constexpr const char* kClassName = "HandOpenScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;

    void snatcher();
    void snatcher2();
    void snatcher3();
    void marker();

private:
    void drawLine(tdm::Vec2 p);
    void cutAlongLine(tdm::Vec2 p);
    void bleed();
    void wipeBlood(tdm::Vec2 p);
    void openWound();

    tdm::Sprite* hand = nullptr;
    tdm::Sprite* wound = nullptr;
    tdm::Sprite* woundInside = nullptr;
    tdm::Sprite* woundOpening = nullptr;
    tdm::Sprite* markerLine = nullptr;
    tdm::Sprite* cutLine = nullptr;
    std::array<tdm::Sprite*, 3> bloodDrops{};
    tdm::Sprite* markerPen = nullptr;
    tdm::Sprite* scalpel = nullptr;
    tdm::Sprite* markerTip = nullptr;
    tdm::Sprite* scalpelTip = nullptr;
    tdm::Sprite* cleanCotton = nullptr;
    tdm::Sprite* usedCotton = nullptr;
    // Frames 1, 2 and 3 of the snatcher, one sprite each; frame 3 is the closed one shown first.
    std::array<tdm::Sprite*, 3> snatcherFrames{};

    bool markerStep = false, markerHeld = false;
    bool scalpelStep = false, scalpelHeld = false;
    bool cottonStep = false, cottonHeld = false;
    bool snatcherStep = false;
};

}  // namespace tandrimo
