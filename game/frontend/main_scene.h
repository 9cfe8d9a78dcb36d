// The title scene: the game's name swinging, a pulsing play button that leads to patient
// selection, the rate and more-games buttons and the small privacy-policy button.
#pragma once

#include "game/shell/scene_frame.h"

namespace tandrimo {

class MainScene : public SceneFrame<MainScene> {
public:
    static constexpr const char* kClassName = "MainScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;

    void CreatePrivacyPolicyButton();
    // Opens the privacy page of the sender's tag (1 to 5); any other tag opens nothing.
    void OnPrivacyPolicyButtonClicked(tdm::MenuItem* sender);
    void openURL(const char* address);

private:
    tdm::Sprite* name = nullptr;
    tdm::Sprite* play = nullptr;
    tdm::Sprite* rate = nullptr;
    tdm::Sprite* moreGames = nullptr;
    tdm::MenuItemSprite* privacy = nullptr;
};

}  // namespace tandrimo
