// The lung replacement scene, fifth of patient 3's storyline: the player drags a chip from the
// tray onto the bad lung, which raises a warning; the scissors come, and dragged to the marked
// place they cut the lung free; the bad lung dragged onto the tray is carried away and a new one
// brought; a tap on the new lung sets it in place, the bone pieces come back, and the clamp
// closing scene fades in.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Operation2 : public SceneFrame<Operation2> {
public:
    static constexpr const char* kClassName = "Operation2";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;

    void chipwarningvisible();
    void NextScene();

private:
    void moveChip(tdm::Vec2 p);
    void moveScissors(tdm::Vec2 p);
    void moveBadLung(tdm::Vec2 p);
    void placeNewLung();

    tdm::Sprite* background = nullptr;
    tdm::Sprite* opening = nullptr;
    tdm::Sprite* beatingHeart = nullptr;
    tdm::Sprite* inside = nullptr;
    tdm::Sprite* tray = nullptr;
    tdm::Sprite* newLung = nullptr;
    tdm::Sprite* bonePiece1 = nullptr;
    tdm::Sprite* bonePiece2 = nullptr;
    tdm::Sprite* bonePiece3 = nullptr;
    tdm::Sprite* badLung = nullptr;
    // Marks where the tool in hand must go.
    tdm::Sprite* targetCircle = nullptr;
    tdm::Sprite* warningLight1 = nullptr;
    tdm::Sprite* warningLight2 = nullptr;
    tdm::Sprite* chip = nullptr;
    tdm::Sprite* chipLabel = nullptr;
    tdm::Sprite* chipWarningLabel = nullptr;
    tdm::Sprite* scissors = nullptr;

    bool chipStepOpen = false;
    bool lungStepOpen = false;
    bool newLungStepOpen = false;
};

}  // namespace tandrimo
