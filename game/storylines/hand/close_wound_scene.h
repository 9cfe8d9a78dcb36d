// The wound closing scene, last of patient 2's hand wound storyline: three taps on the forceps
// pinch the wound edges together, the stitching machine lays ten stitches from right to left,
// and a cotton ball rubs the stitched wound clean. A burst celebrates, and the next button leads
// to the ending scene.
#pragma once

#include <array>
#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class closeWoundScene : public SceneFrame<closeWoundScene> {
public:
    static constexpr const char* kClassName = "closeWoundScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    // What the clean cotton ball's tag says; any other value means it is lying.
    enum CottonState { kDragged = 1, kCleaned = 2 };

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void handPointerAction();
    void stichingmachineistouched(tdm::Vec2 point);

private:
    void tapForceps();
    void rubWound(tdm::Vec2 p);
    void cleaningDone();

    tdm::Sprite* hand = nullptr;
    tdm::Sprite* woundInterior = nullptr;
    // Wound layers 0 to 4 by number; 4 shows first, each forceps tap shows the next lower ones.
    std::array<tdm::Sprite*, 5> woundLayers{};
    tdm::Sprite* cutLine = nullptr;
    tdm::Sprite* forceps1 = nullptr;
    tdm::Sprite* forceps2 = nullptr;
    tdm::Sprite* forcepsTip = nullptr;
    tdm::Sprite* handPointer = nullptr;
    int forcepsTapCount = 0;
    tdm::Sprite* woundMark = nullptr;
    tdm::Sprite* stitchStrip = nullptr;
    std::vector<tdm::Vec2> stitchPoints;
    int stitchIndex = 0;
    tdm::Sprite* stitchingMachine = nullptr;
    tdm::Sprite* needle = nullptr;
    tdm::Sprite* cottonClean = nullptr;
    tdm::Sprite* cottonUsed = nullptr;
    tdm::ParticleSystem* rainbow = nullptr;
    tdm::Sprite* nextButton = nullptr;
};

}  // namespace tandrimo
