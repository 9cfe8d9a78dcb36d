// The kidney scene, first of patient 3's storyline. Four tools, each brought in when the one
// before is done: the skin marker draws five dashes of the cutting line, the tongs pick a cotton
// ball, dip it and disinfect the marked skin, the scalpel cuts along the dashes (blood spots
// well up), and the bovie seals the seven spots. Then the clamp scene fades in.
//
// A tool's tag is its grip: 1 while held. Lifting the finger does not drop it; only the end of
// its step does (tag 0), so the next move anywhere brings a held tool back to the finger.
#pragma once

#include <array>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class KidneyScene : public SceneFrame<KidneyScene> {
public:
    static constexpr const char* kClassName = "KidneyScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;

    // The end of the disinfecting step: the tongs leave, the scalpel comes.
    void pikerout();

private:
    void moveMarker(tdm::Vec2 p);
    void moveTongs(tdm::Vec2 p);
    void moveScalpel(tdm::Vec2 p);
    void moveBovie(tdm::Vec2 p);
    // Whether `target`'s position, seen from `tool`, lies on the tool's working tip.
    static bool onTip(const tdm::Node* tool, const tdm::Node* tip, const tdm::Node* target);

    tdm::Sprite* background = nullptr;
    tdm::Sprite* tray = nullptr;
    tdm::Sprite* bowl = nullptr;
    tdm::Sprite* disinfectantBowl = nullptr;
    tdm::Sprite* disinfectantSpread = nullptr;
    tdm::Sprite* trayCotton = nullptr;
    std::array<tdm::Sprite*, 5> markerLines{};
    tdm::Sprite* skinMarker = nullptr;
    tdm::Sprite* tongs = nullptr;
    tdm::Sprite* tongsDippedCotton = nullptr;
    tdm::Sprite* tongsCleanCotton = nullptr;
    tdm::Sprite* handPointer = nullptr;
    tdm::Sprite* cutOutline = nullptr;
    std::array<tdm::Sprite*, 4> cutStages{};
    std::array<tdm::Sprite*, 7> bloodSpots{};
    tdm::Sprite* scalpel = nullptr;
    tdm::Sprite* scalpelTip = nullptr;
    tdm::Sprite* bovie = nullptr;
    tdm::Sprite* bovieTip = nullptr;
};

}  // namespace tandrimo
