// The flappy mini-game behind the hub's third target. Taps keep a capsule in the air while the
// scenery scrolls left and viruses fly in from the right: an ordinary virus touched is eaten
// for a point; the killer virus, or the bottom of the screen, ends the game. The end shows zero
// to three stars, a try-again and a skip button; skip goes back to the hub while a mini-game is
// still open, else on to the stitching.
#pragma once

#include <array>
#include <vector>

#include "game/shell/scene_frame.h"
#include "game/storylines/tummy/star_rating.h"

namespace tandrimo {

class FlappyGame : public SceneFrame<FlappyGame> {
public:
    static constexpr const char* kClassName = "FlappyGame";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    // The killer virus's tag; ordinary viruses keep the default.
    static constexpr int kKillerTag = 4;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void update(float dt) override;

    void setupScene();
    void generateVirus();
    void jump();
    void fall();
    void fallCallBack();
    void playgameoversound();
    void createActions();
    void showGUI();
    void hideGUI();

private:
    // The update and every timer stop; the result shows.
    void gameOver();

    int score = 0;
    bool isGameOver = false;
    std::array<float, 7> heights{};
    // Every virus on screen, eaten ones included until they have flown off.
    std::vector<tdm::Sprite*> viruses;

    // Each pair lies end to end and scrolls together.
    tdm::Sprite* background1 = nullptr;
    tdm::Sprite* background2 = nullptr;
    tdm::Sprite* topBar1 = nullptr;
    tdm::Sprite* topBar2 = nullptr;
    tdm::Sprite* bottomBar1 = nullptr;
    tdm::Sprite* bottomBar2 = nullptr;

    tdm::Sprite* capsule = nullptr;
    tdm::Sprite* glow = nullptr;
    tdm::Sprite* hitBox = nullptr;

    tdm::Label* scoreLabel = nullptr;
    tdm::Sprite* timerIcon = nullptr;
    tdm::Sprite* nextButton = nullptr;

    StarRating stars;
    tdm::Sprite* tryAgain = nullptr;
    tdm::Sprite* skip = nullptr;
    tdm::ParticleSystem* celebration = nullptr;
};

}  // namespace tandrimo
