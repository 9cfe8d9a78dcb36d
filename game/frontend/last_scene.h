// The closing scene of every storyline: the treated patient beside the nurse, and pulsing
// home, rate and more-games buttons. Home is the storylines' way back to patient selection.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class LastScene : public SceneFrame<LastScene> {
public:
    static constexpr const char* kClassName = "LastScene";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;

    // Opens the address through the host, as the title scene's buttons do.
    void openURL(const char* address);

private:
    // Null when no patient was chosen: there is no picture to show then.
    tdm::Sprite* patient = nullptr;
    tdm::Sprite* nurse = nullptr;
    tdm::Sprite* home = nullptr;
    tdm::Sprite* rate = nullptr;
    tdm::Sprite* moreGames = nullptr;
};

}  // namespace tandrimo
