// The web washing scene, fourth of patient 3's storyline: the player holds the water pipe so
// that its shower lands on a web until the web has faded away; then a cream tube puts a drop of
// wound cream on each of four spots, and each tap on a drop spreads it. Once all four spots are
// gone, the next touch to end leads to the lung replacement.
#pragma once

#include <array>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class HammerMiniGame : public SceneFrame<HammerMiniGame> {
public:
    static constexpr const char* kClassName = "HammerMiniGame";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void Cleannazlaandweb(tdm::Vec2 point);
    void Detolwaterpipegoingoutofscreen();
    void woundreccrmbig_becomes_visible_movesin_goesout();
    void woundcrmdrop1_becomes_visibles_scales();
    void woundcrmdrop2_becomes_visibles_scales();
    void woundcrmdrop3_becomes_visibles_scales();
    void woundcrmdrop4_becomes_visibles_scales();
    void remove_woundcreamdrops(tdm::Vec2 point);
    void trayWoundrecoverycrmgoingoutofscreen();

private:
    void showDrop(tdm::Sprite* drop);

    tdm::Sprite* background = nullptr;
    tdm::Sprite* web = nullptr;
    tdm::Sprite* waterPipe = nullptr;
    tdm::ParticleSystem* shower = nullptr;
    tdm::Sprite* thinking = nullptr;
    std::array<tdm::Sprite*, 4> spots{};
    std::array<tdm::Sprite*, 4> creamDrops{};
    tdm::Sprite* creamTube = nullptr;
    tdm::Sprite* handPointer = nullptr;
    bool washingEnabled = false;
};

}  // namespace tandrimo
