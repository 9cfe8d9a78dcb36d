// The kidney stitching scene, last of patient 3's storyline. The view zooms out while a heart
// beats; the player taps the stitching machine's cover away, picks the machine up and drags it
// so that its needle meets ten stitch points down the cut in order. The tenth stitch leads to
// the ending scene. Beside it a count-down sets the mood with heartbeat, ECG and danger sounds;
// it has no effect on the stitching.
#pragma once

#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class StichScene : public SceneFrame<StichScene> {
public:
    static constexpr const char* kClassName = "StichScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    // Seconds on the count-down at set-up: the ECG beeps while it is above 35, the danger sound
    // starts at 30 and everything falls silent at 0.
    static constexpr int kCountdownStart = 60;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void moveandrotatecover(tdm::Node* cover);
    void stichingmachineistouched(tdm::Vec2 point);
    void settime();
    void playecgsound();

private:
    bool machineHeld() const {
        return stitchingMachine->isVisible() && stitchingMachine->tag() == 1;
    }

    tdm::Sprite* background = nullptr;
    tdm::Sprite* cutBox = nullptr;
    tdm::Sprite* stitchStrip = nullptr;
    std::vector<tdm::Vec2> stitchPoints;
    int stitchIndex = 0;
    tdm::Sprite* stitchingMachine = nullptr;
    tdm::Sprite* machineCover = nullptr;
    tdm::Sprite* reel = nullptr;
    tdm::Sprite* topPiece = nullptr;
    tdm::Sprite* needle = nullptr;
    bool firstCoverTap = false;
    int countdown = 0;  // seconds
};

}  // namespace tandrimo
