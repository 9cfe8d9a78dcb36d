// The dirt and thorn cleaning scene, first of patient 2's hand wound storyline. Four tools come
// in from the left one after another and leave to the right: the cotton ball wipes the dirt off,
// the thorn picker pulls five thorns and drops each into a dish, the blade cuts six pieces off
// the wound, and the cotton ball cleans the blood away. The scene then fades to the hand opening.
#pragma once

#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class DirtScene : public SceneFrame<DirtScene> {
public:
    static constexpr const char* kClassName = "DirtScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void thornPicker();
    void thornFun();
    void nextWoundFun();
    void afterWound();

private:
    void wipeDirt(tdm::Vec2 p);
    void pluckThorns(tdm::Vec2 p);
    void cutWound(tdm::Vec2 p);
    void endCutStep();
    void wipeWound(tdm::Vec2 p);

    tdm::Sprite* hand = nullptr;
    tdm::Sprite* wound = nullptr;
    tdm::Sprite* dirt = nullptr;
    tdm::Sprite* bloodyWound = nullptr;
    // What is still to be taken; a taken piece or thorn leaves its list.
    std::vector<tdm::Sprite*> cutPieces;
    std::vector<tdm::Sprite*> thorns;
    tdm::Sprite* cleanCotton = nullptr;
    tdm::Sprite* usedCotton = nullptr;
    tdm::Sprite* blade = nullptr;
    tdm::Sprite* bladeTip = nullptr;
    tdm::Sprite* dish = nullptr;
    tdm::Sprite* dishThorn = nullptr;
    tdm::Sprite* thornPickerOpen = nullptr;
    tdm::Sprite* thornPickerClosed = nullptr;
    tdm::Sprite* pickerTip = nullptr;

    bool dirtStep = false, dirtWiping = false;
    bool thornStep = false, thornDragging = false, thornReady = false;
    bool cutStep = false, cutDragging = false, cutReady = false;
    bool woundStep = false, woundWiping = false;
};

}  // namespace tandrimo
