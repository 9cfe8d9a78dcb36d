// The wound cleaning and bone setting scene, third of patient 2's hand wound storyline: the
// picker folds the skin flaps away and the wound bleeds, the spray and a cotton ball clean it,
// and three bone pieces are dragged from a tray into place. The next button then closes the
// flaps on its first tap and leaves for the wound closing on its second.
#pragma once

#include <array>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class SurgeryScene2 : public SceneFrame<SurgeryScene2> {
public:
    static constexpr const char* kClassName = "SurgeryScene2";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    // What the spray's and the clean cotton's tags say.
    enum ToolState { kWaiting = 0, kHeld = 1, kDone = 2 };
    // What a tray bone's tag says.
    enum BoneState { kInTray = 0, kCarried = 1, kPlaced = 2 };

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void activeSpray();
    void activeCotton();
    void trayAction();
    void bloodAction();
    void playShowerSound();
    void zoomingMachinescalesbig();
    void nextAction();

private:
    void openWound();
    void closeWound();
    void showHandPointer();
    void hideHandPointer();
    void sprayBlood(tdm::Vec2 p);
    void wipe(tdm::Vec2 p);
    void carryBones(tdm::Vec2 p);

    tdm::Sprite* bg = nullptr;
    tdm::Sprite* woundInside = nullptr;
    tdm::Sprite* bone = nullptr;
    tdm::Sprite* wrist = nullptr;
    // The pieces as they sit in the wound, A, B and C; hidden until their tray bone is set.
    std::array<tdm::Sprite*, 3> woundBonePieces{};
    tdm::Sprite* blood = nullptr;
    tdm::Sprite* skinFlapRight = nullptr;
    tdm::Sprite* skinFlapLeft = nullptr;
    tdm::Sprite* snatcher1 = nullptr;
    tdm::Sprite* snatcher2 = nullptr;
    tdm::Sprite* pickerButton = nullptr;
    tdm::Sprite* pickerTop = nullptr;
    tdm::Sprite* pickerBottom = nullptr;
    tdm::Sprite* cleanCotton = nullptr;
    tdm::Sprite* usedCotton = nullptr;
    tdm::Sprite* spray = nullptr;
    tdm::Sprite* sprayMist = nullptr;
    tdm::Sprite* handPointer = nullptr;
    tdm::Sprite* nextButton = nullptr;
    tdm::Sprite* tray = nullptr;
    // Children of the tray, A, B and C, each matching the wound bone piece of the same index.
    std::array<tdm::Sprite*, 3> trayBones{};
    std::array<bool, 3> bonePlaced{};
    int nextTapCount = 0;
};

}  // namespace tandrimo
