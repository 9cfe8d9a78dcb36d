// The tummy operation scene, first of patient 4's storyline. Five buttons lead the player, one
// at a time, through opening the tummy: antiseptic is poured and rubbed in, a marker line drawn,
// the cut made in four strokes along it, the blood that wells up cleared, and a last tap opens
// the skin. Six seconds after that tap the mini-game hub fades in.
#pragma once

#include <functional>
#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class TummyOperationScene : public SceneFrame<TummyOperationScene> {
public:
    static constexpr const char* kClassName = "TummyOperationScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void playtoolsound();
    void flagCut2();
    void flagCut3();
    void flagCut4();
    void flagcutAnimation();
    void showGerm();

private:
    // A button answers while its flag is set and it is on screen.
    static bool pressed(const tdm::Node* button, bool enabled, tdm::Vec2 p) {
        return enabled && button->isVisible() && button->boundingBox().containsPoint(p);
    }
    // Whether `tool`'s working tip (a child tested in the tool's own space) is over `target`.
    static bool tipOn(const tdm::Node* tool, const tdm::Node* tip, const tdm::Node* target);
    // Runs `then` on the scene after `seconds`.
    void after(float seconds, std::function<void()> then);

    tdm::Sprite* tummy = nullptr;
    tdm::Sprite* buttonA = nullptr;
    tdm::Sprite* button1 = nullptr;
    tdm::Sprite* button5 = nullptr;
    tdm::Sprite* button2a = nullptr;
    tdm::Sprite* button6 = nullptr;
    tdm::Sprite* drop = nullptr;
    tdm::Sprite* pouringTool = nullptr;
    tdm::Sprite* hand = nullptr;
    tdm::Sprite* rubPatch = nullptr;
    tdm::Sprite* markerLine = nullptr;
    tdm::Sprite* markerPen = nullptr;
    tdm::Sprite* penTip = nullptr;
    tdm::Sprite* cut1 = nullptr;
    tdm::Sprite* cut2 = nullptr;
    tdm::Sprite* cut3 = nullptr;
    tdm::Sprite* cut4 = nullptr;
    tdm::Sprite* cutter = nullptr;
    tdm::Sprite* cutterTip = nullptr;
    tdm::Sprite* clearingTool = nullptr;
    tdm::Sprite* stain = nullptr;
    tdm::Sprite* clearingTip = nullptr;
    tdm::Sprite* openWound = nullptr;
    tdm::Sprite* skinOpening = nullptr;
    // The drops not yet cleared.
    std::vector<tdm::Sprite*> bloodList;

    bool buttonAEnabled = false, button1Enabled = false, button5Enabled = false,
         button2aEnabled = false, button6Enabled = false;
    bool rubArmed = false;
    bool penActive = false, penDrawing = false;
    bool cutterActive = false;
    bool cutStep1 = false, cutStep2 = false, cutStep3 = false, cutStep4 = false;
    // The fourth stroke has been made: the cut is whole.
    bool cutDone = false;
    bool clearingActive = false;
    bool finalTapArmed = false;
};

}  // namespace tandrimo
