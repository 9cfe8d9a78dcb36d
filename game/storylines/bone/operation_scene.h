// The leg opening scene, first of patient 1's bone storyline: the blade cuts the skin along
// three marks, the snatcher pulls the wound open, the scraper takes four loose bone pieces
// away, and the fourth button hands over to the bone surgery.
#pragma once

#include <array>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class OperationScene : public SceneFrame<OperationScene> {
public:
    static constexpr const char* kClassName = "OperationScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void flagCut();
    void flagButton2();
    void flagButton3();
    void visibleButton4();

private:
    void pressButtons(tdm::Vec2 p);
    void releaseButtons();
    void dragBlade(tdm::Vec2 p);
    void openWound();
    void dragScraper(tdm::Vec2 p);

    tdm::Sprite* bg = nullptr;
    tdm::Sprite* leg = nullptr;
    tdm::Sprite* woundPicture = nullptr;
    // Buttons 1 to 4 share one place; the tag says whether a touch holds one down.
    std::array<tdm::Sprite*, 4> buttons{};
    tdm::Sprite* blade = nullptr;
    tdm::Sprite* bladeTip = nullptr;
    std::array<tdm::Sprite*, 3> cutMarks{};
    tdm::Sprite* cutLine = nullptr;
    tdm::Sprite* openCut = nullptr;
    tdm::Sprite* woundAnimation = nullptr;
    tdm::Sprite* woundTopAnimation = nullptr;
    tdm::Sprite* snatcher = nullptr;
    tdm::Sprite* bone = nullptr;
    std::array<tdm::Sprite*, 4> bonePieces{};
    tdm::Sprite* boneScraper = nullptr;

    bool bladeStep = false;
    std::array<bool, 3> cutMarkPending{};
    bool cutLinePending = false;
    bool cutReady = false;
    bool snatcherButtonStep = false;
    bool snatcherStep = false;
    bool scraperStep = false;
    std::array<bool, 4> bonePiecePending{};
    bool button4Step = false;
};

}  // namespace tandrimo
