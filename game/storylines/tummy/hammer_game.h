// The germ smashing mini-game behind the hub's first target: a timed whack-a-germ. After the
// play button and a 3 s get-ready message, a germ or a bomb pops up every second at one of nine
// places for 20 seconds; a hammer strike on a germ scores +1, on a bomb -1. The end shows zero
// to three stars, a try-again and a skip button; skip goes back to the hub while a mini-game is
// still open, else on to the stitching.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/shell/scene_frame.h"
#include "game/storylines/tummy/star_rating.h"

namespace tandrimo {

class HammerGame : public SceneFrame<HammerGame> {
public:
    static constexpr const char* kClassName = "HammerGame";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    // Seconds of play, one spawn and one tick each.
    static constexpr int kGameSeconds = 20;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;

    void startminigame();
    void startgame();
    void spawnsprite();
    void spawngerm();
    void spawnbomb();
    void playRandomSound();
    void setTimer();
    void applyhammerongerm(tdm::Vec2 point);
    void creategermblood(tdm::Vec2 position, tdm::Color3B color);
    void setscore(int n);
    void showGUI();
    void hideGUI();
    void playhammersound();

private:
    static bool tapped(const tdm::Node* button, tdm::Vec2 p) {
        return button->isVisible() && button->boundingBox().containsPoint(p);
    }
    // Pops one sprite of `pool` up at a random spawn point.
    void spawnFrom(const std::vector<tdm::Sprite*>& pool);

    int timeLeft = 0;
    int score = 0;
    // For the three-star rating: germs that went down unstruck, and bombs struck.
    int germsMissed = 0;
    tdm::Sprite* germUp = nullptr;  // the germ popped last
    int bombsStruck = 0;
    unsigned timerSound = 0;
    std::vector<tdm::Vec2> spawnPoints;
    std::vector<tdm::Sprite*> germs;
    std::vector<tdm::Sprite*> bombs;
    tdm::Sprite* hammer = nullptr;

    tdm::Sprite* backdrop = nullptr;
    tdm::Sprite* corner = nullptr;
    tdm::Sprite* title = nullptr;
    tdm::Sprite* playButton = nullptr;
    tdm::Sprite* getReady = nullptr;

    tdm::Sprite* timerIcon = nullptr;
    tdm::Label* timerLabel = nullptr;
    tdm::Label* scoreLabel = nullptr;

    StarRating stars;
    tdm::Sprite* tryAgain = nullptr;
    tdm::Sprite* skip = nullptr;
    tdm::ParticleSystem* celebration = nullptr;
};

}  // namespace tandrimo
