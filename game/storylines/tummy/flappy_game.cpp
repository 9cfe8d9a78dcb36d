/*
 * Runs a tap-to-stay-up game as one scene: setUp builds the scenery and starts a per-frame update
 * and a one-second virus timer. Taps drive the capsule through a chain of actions, jump to fall to
 * fallCallBack, while update scrolls the tiles, tests the viruses against a hidden hit box and
 * keeps the score. A killer virus or a finished fall leads to gameOver, which stops both clocks
 * and shows the rating. The flag isGameOver is shared by all of these, and the end sound must be
 * asked for before it is set.
 */
#include "game/storylines/tummy/flappy_game.h"

#include <tuple>
#include <utility>

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool FlappyGame::setUp() {
    score = 0;
    isGameOver = false;
    host::showChartBoostInterstital("mid");

    // Fractions of the screen height at which a virus can enter. generateVirus picks an index from
    // 0 to 6, so its factor of 7 must change together with this list.
    heights = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    setupScene();

    AudioEngine& sound = audio();
    sound.preloadEffect("sounds/jump in flappy game.wav");
    sound.preloadEffect("sounds/game over.wav");
    sound.playBackgroundMusic("sounds/flappy game bg.wav", true);
    sound.preloadEffect("sounds/pacman eating.wav");
    sound.preloadEffect("sounds/btn_clicksound.mp3");

    scheduleUpdate();

    auto emitter = ParticleSystem::create("rainbow magicals.plist");
    emitter->setPosition(320, 480);
    emitter->setStartColor({1, 1, 1, 1});
    emitter->setEndColor({0, 0, 1, 1});
    celebration = addChild(emitter, 10);
    // Stopped at once so that no particles show during play; showGUI restarts it when at least one
    // star is earned.
    celebration->stopSystem();
    return true;
}

void FlappyGame::setupScene() {
    // Lays two copies of one image end to end. The anchor at the left edge matters: position plus
    // width is then the right edge, which places the second copy here and drives the wrap in
    // update. With a 700 wide image the copies start at 0 and 700.
    auto strip = [this](const char* image, float y) {
        Sprite* first = add(sprite(image).anchor(0, 0.5f).at(0, y));
        Sprite* second = add(
            sprite(image).anchor(0, 0.5f).at(first->positionX() + first->contentSize().width, y));
        return std::pair{first, second};
    };
    std::tie(background1, background2) = strip("flappy_scene/bg.png", 0.5f * h);
    std::tie(topBar1, topBar2) = strip("flappy_scene/bar_up.png", 0.904261f * h);
    std::tie(bottomBar1, bottomBar2) = strip("flappy_scene/bar_down.png", 0.073765f * h);

    capsule = add(sprite("flappy_scene/capsule2.png").at(0.4f * w, 0.5f * h).scale(0.5f).z(2));
    // The glow is a child, so it is centred in the capsule's own unscaled size and follows each
    // jump without further code.
    Size c = capsule->contentSize();
    glow = capsule->add(
        sprite("flappy_scene/capsule1.png").at(0.5f * c.width, 0.5f * c.height).hidden());
    glow->runAction(forever(blink(0.5f, 1)));
    // The collision test uses this smaller copy, not the capsule.
    hitBox =
        add(sprite("flappy_scene/capsule2.png").at(0.4f * w, 0.5f * h).scale(0.25f).hidden().z(2));

    tryAgain =
        add(sprite("flappy_scene/common/btn_try_again.png").at(0.069462f * w, 0.057949f * h).z(3));
    tryAgain->runAction(pulse(0.8f, 1.0f, 1));
    skip = add(sprite("flappy_scene/common/btn_skip.png").at(0.925859f * w, 0.057949f * h).z(3));
    skip->runAction(pulse(0.8f, 1.0f, 1));
    // Filled and empty stars share these three places, so each pair covers the same spot.
    const Vec2 starAt[3] = {
        {0.322168f * w, 0.057949f * h}, {0.5f * w, 0.057949f * h}, {0.680951f * w, 0.057949f * h}};
    for (size_t i = 0; i < 3; ++i)
        stars.filled[i] = add(sprite("flappy_scene/common/star1.png").at(starAt[i]).z(3));
    for (size_t i = 0; i < 3; ++i)
        stars.empty[i] = add(sprite("flappy_scene/common/star2.png").at(starAt[i]).z(3));
    // Never shown; its corner only keeps taps there from making the capsule jump.
    nextButton = add(sprite("flappy_scene/next.png").at(0.875943f * w, 0.833078f * h).hidden());
    createActions();
    scoreLabel = addChild(Label::createWithBMFont("tools/scorefont.fnt", "00"), 1);
    scoreLabel->setPosition(0.5f * w, 0.8f * h);
    timerIcon = add(sprite("tools/timer.png").at(0.875f * w, 0.775f * h));

    schedule([this](float) { generateVirus(); }, "generateVirus", 1);
    // Comes last because it hides the stars and both buttons, which must exist by now.
    hideGUI();
}

void FlappyGame::createActions() {
    nextButton->runAction(pulse(0.9f, 1.0f, 1));
}

// --- the frame -----------------------------------------------------------------------------------

void FlappyGame::update(float dt) {
    hitBox->setPosition(capsule->positionX() + 0.1f * w, capsule->positionY());

    struct Pair {
        Sprite *a, *b;
        float y;
    };
    const Pair pairs[3] = {{background1, background2, 0.5f * h},
                           {topBar1, topBar2, 0.904261f * h},
                           {bottomBar1, bottomBar2, 0.073765f * h}};
    // All six tiles move left at 50 units a second; multiplying by dt keeps that speed the same at
    // any frame rate.
    for (const Pair& pair : pairs)
        for (Sprite* s : {pair.a, pair.b}) s->setPosition(s->positionX() - 50 * dt, s->positionY());
    for (const Pair& pair : pairs) {
        // A tile whose right edge has reached the left side of the screen is put behind its
        // partner. With tiles 700 wide, one at -700 and its partner at 0, the first goes to 700.
        // Both orders are tried, as either tile may be the one in front.
        for (auto [s, partner] : {std::pair{pair.a, pair.b}, std::pair{pair.b, pair.a}}) {
            if (s->positionX() + s->contentSize().width <= 0)
                s->setPosition(partner->positionX() + partner->contentSize().width, pair.y);
        }
    }

    const Rect hit = hitBox->boundingBox();
    // The index moves on only when nothing was erased, since erasing shifts the next virus into
    // the current place.
    for (size_t i = 0; i < viruses.size();) {
        Sprite* virus = viruses[i];
        // Once the game is over, viruses in flight only finish their moves.
        if (!isGameOver && virus->isVisible() && virus->boundingBox().intersectsRect(hit)) {
            if (virus->tag() == kKillerTag) {
                playgameoversound();
                gameOver();
                glow->stopAllActions();
            } else {
                // An eaten virus is hidden, not removed: its move goes on until the exit test
                // below drops it, and the visibility test above keeps it from scoring twice.
                virus->setVisible(false);
                audio().playEffect("sounds/pacman eating.wav", false);
                ++score;
                std::string text = numbered("%d", score);
                scoreLabel->setString(text);
            }
        }
        // A flight ends exactly at minus the virus's width: that is off screen.
        if (virus->positionX() <= -virus->contentSize().width) {
            virus->removeFromParent(true);
            viruses.erase(viruses.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    if (capsule->positionY() > h) capsule->setPosition(capsule->positionX(), h);
}

void FlappyGame::generateVirus() {
    // With uniform() below 1, the cuts to int give a height index from 0 to 6 and an image number
    // from 1 to 3.
    size_t i = static_cast<size_t>(uniform() * 7);
    int n = static_cast<int>(uniform() * 3) + 1;
    std::string image = numbered("flappy_scene/virus%d.png", n);
    Sprite* virus = add(sprite(image).z(2).scale(0.75f));
    float width = virus->contentSize().width;
    float y = h * heights[i];
    virus->setPosition(w + width, y);
    viruses.push_back(virus);

    // Half of the viruses sink by 100 on their way across and the other half, flipped, rise by
    // 100.
    if (static_cast<int>(uniform() * 2) == 0) {
        virus->runAction(moveTo(5, {-width, y - 100}));
    } else {
        virus->setFlippedY(true);
        virus->runAction(moveTo(5, {-width, y + 100}));
    }

    // The value runs from 1 to 5 and only 5 passes, so about one virus in five brings a killer. It
    // starts at the same place but flies level, so the two drift apart.
    if ((static_cast<int>(uniform() * 5) + 1) % 5 == 0) {
        Sprite* killer = add(
            sprite("flappy_scene/virus4.png").at(w + width, y).z(2).tag(kKillerTag).scale(0.75f));
        viruses.push_back(killer);
        killer->runAction(moveTo(5, {-width, y}));
    }
}

// --- the capsule ---------------------------------------------------------------------------------

// Each tap is the same lift from wherever the capsule is: it never gathers speed.
void FlappyGame::jump() {
    // Ends a fall or an earlier lift first, so that a late fall callback cannot pull down the new
    // jump. The lift covers 80 units in 0.2 seconds, then the capsule hangs for 0.1.
    capsule->stopAllActions();
    capsule->runAction(seq(moveBy(0.2f, {0, 80}), delay(0.1f), call([this] { fall(); })));
    audio().playEffect("sounds/jump in flappy game.wav", false);
}

void FlappyGame::fall() {
    // Dividing the height by 300 makes the fall equally fast from anywhere: 1.6 seconds from 480,
    // 0.8 from 240.
    Vec2 at = capsule->position();
    capsule->runAction(seq(moveTo(at.y / 300, {at.x, 0}), call([this] { fallCallBack(); })));
}

void FlappyGame::fallCallBack() {
    playgameoversound();
    gameOver();
}

// Stops the frame update and virus timer, but not the actions already running on sprites.
void FlappyGame::gameOver() {
    unscheduleUpdate();
    unscheduleAllCallbacks();
    showGUI();
    isGameOver = true;
}

void FlappyGame::playgameoversound() {
    // A capsule hit by the killer is still falling and reaches fallCallBack later; the flag keeps
    // the sound from playing again then.
    if (!isGameOver) audio().playEffect("sounds/game over.wav", false);
}

// --- the rating ----------------------------------------------------------------------------------

void FlappyGame::showGUI() {
    // A score of 4 gives no star, 5 to 8 one, 9 to 12 two, and 13 or more three.
    int earned = score <= 4 ? 0 : score <= 8 ? 1 : score <= 12 ? 2 : 3;
    stars.show(earned);
    if (earned > 0) celebration->resetSystem();
    tryAgain->setVisible(true);
    skip->setVisible(true);
}

void FlappyGame::hideGUI() {
    tryAgain->setVisible(false);
    skip->setVisible(false);
    stars.hide();
}

// --- touches -------------------------------------------------------------------------------------

void FlappyGame::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // The boxes are tested before visibility, so a tap on a hidden button's place is swallowed and
    // does not become a jump. Once the game is over, taps elsewhere do nothing.
    if (nextButton->boundingBox().containsPoint(p)) {
        if (nextButton->isVisible()) audio().playEffect("sounds/btn_clicksound.mp3", false);
    } else if (tryAgain->boundingBox().containsPoint(p)) {
        if (tryAgain->isVisible()) {
            audio().playEffect("sounds/btn_clicksound.mp3", false);
            routes::flappyAgain();
        }
    } else if (skip->boundingBox().containsPoint(p)) {
        if (skip->isVisible()) {
            audio().playEffect("sounds/btn_clicksound.mp3", false);
            routes::flappySkip();
        }
    } else if (!isGameOver) {
        jump();
    }
}

}  // namespace tandrimo
