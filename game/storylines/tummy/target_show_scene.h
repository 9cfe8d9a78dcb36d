// The tummy storyline's hub. The opened tummy shows three targets, one per mini-game; those
// still to be played pulse, those played show a tick. Target 1 leads straight to the germ
// smashing game; target 2 first has the player cut the tissue in four strokes, then a camera
// comes down and a splash leads to the germ cleaning game; target 3 plays an injection, then
// the splash, then the flappy game. One target can be chosen per visit.
#pragma once

#include <array>
#include <functional>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class TargetShowScene : public SceneFrame<TargetShowScene> {
public:
    static constexpr const char* kClassName = "TargetShowScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;
    // True while that mini-game of the tummy storyline has not been started.
    static bool flagtarget1, flagtarget2, flagtarget3;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void createInjection();
    void flagCut2();
    void flagCut3();
    void flagCut4();
    void showSplash();
    void disableInjection();
    void miniGame2();
    void miniGame3();

private:
    // Hides the three targets and closes the choice; the ticks stay.
    void chosen();
    bool tipOn(const tdm::Node* mark) const;
    static void after(tdm::Node* runner, float seconds, std::function<void()> then);

    tdm::Sprite* openWound = nullptr;
    tdm::Sprite* overlay = nullptr;
    std::array<tdm::Sprite*, 3> targets{};
    std::array<tdm::Sprite*, 3> ticks{};
    tdm::Sprite* splash = nullptr;
    tdm::Sprite* pointer = nullptr;
    tdm::Sprite* camera = nullptr;
    tdm::Sprite* cameraPicture = nullptr;
    tdm::Sprite* cut1 = nullptr;
    tdm::Sprite* cut2 = nullptr;
    tdm::Sprite* cut3 = nullptr;
    tdm::Sprite* cut4 = nullptr;
    tdm::Sprite* cutter = nullptr;
    tdm::Sprite* cutterTip = nullptr;
    tdm::Sprite* injection = nullptr;

    bool choiceOpen = false;
    bool cutterActive = false;
    bool cutStep1 = false, cutStep2 = false, cutStep3 = false, cutStep4 = false;
    // The fourth stroke has been made: the cut is whole.
    bool cutDone = false;
};

}  // namespace tandrimo
