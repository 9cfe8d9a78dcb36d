/*
 * Runs a timed whack game: startminigame builds pools of eight germs and eight bombs, and a tap on
 * the play button leads to startgame three seconds later. From then on one timer pops a sprite
 * from a pool each second and another counts down. Taps go to applyhammerongerm, which compares
 * them with the visible sprites and changes the score. When the time is up, setTimer stops both
 * timers and showGUI turns the score, the missed germs and the struck bombs into stars. Sprites
 * are reused, so visibility alone tells whether one is in play.
 */
#include "game/storylines/tummy/hammer_game.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool HammerGame::setUp() {
    host::showChartBoostInterstital("mid");
    timeLeft = kGameSeconds;
    score = 0;

    // Created hidden here and shown by startminigame, which therefore has to run after it, the
    // title and the rest exist.
    playButton = add(sprite("main/play.png").at(0.5f * w, 0.5f * h).z(3).hidden());
    playButton->runAction(pulse(1.2f, 1.0f, 1));
    hammer = add(sprite("hammerminigame/mini/hamer.png")
                     .anchor(0.5f, 0.5f)
                     .at(0.5f * w, 0.5f * h)
                     .z(4)
                     .hidden());
    const Vec2 starAt[3] = {
        {0.322168f * w, 0.057949f * h}, {0.5f * w, 0.057949f * h}, {0.680951f * w, 0.057949f * h}};
    for (size_t i = 0; i < 3; ++i) {
        stars.filled[i] = add(sprite("flappy_scene/common/star1.png").at(starAt[i]).z(3));
        stars.empty[i] = add(sprite("flappy_scene/common/star2.png").at(starAt[i]).z(3));
    }
    tryAgain =
        add(sprite("flappy_scene/common/btn_try_again.png").at(0.069462f * w, 0.057949f * h).z(3));
    tryAgain->runAction(pulse(0.8f, 1.0f, 1));
    skip = add(sprite("flappy_scene/common/btn_skip.png").at(0.925859f * w, 0.057949f * h).z(3));
    skip->runAction(pulse(0.8f, 1.0f, 1));
    title = add(sprite("hammerminigame/mini/LATER.png").at(0.5f * w, 0.85f * h).z(3).hidden());
    title->runAction(pulse(0.8f, 1.0f, 1));

    auto emitter = ParticleSystem::create("rainbow magicals.plist");
    emitter->setPosition(320, 480);
    emitter->setStartColor({1, 1, 1, 1});
    emitter->setEndColor({0, 0, 1, 1});
    celebration = addChild(emitter, 10);
    celebration->stopSystem();

    AudioEngine& sound = audio();
    sound.preloadEffect("shower_sound.wav");
    for (int k = 1; k <= 8; ++k) {
        std::string path = numbered("sounds/g%d.wav", k);
        sound.preloadEffect(path);
    }
    sound.preloadEffect("sounds/hammer.wav");
    sound.preloadEffect("sounds/digital timer.wav");
    sound.preloadEffect("sounds/btn_clicksound.mp3");
    sound.playBackgroundMusic("sounds/arranging images game bg.wav", true);

    // Needs the stars and both buttons in place, as it hides them until the rating.
    hideGUI();
    startminigame();
    return true;
}

void HammerGame::startminigame() {
    if (backdrop) backdrop->removeFromParent(true);
    backdrop = add(sprite("hammerminigame/mini/BACK.png").at(0.5f * w, 0.5f * h).z(1));
    corner = add(sprite("hammerminigame/mini/a.png").z(2));
    Size c = corner->contentSize();
    corner->setPosition(w - c.width / 2, c.height / 2);

    // Three columns by three rows.
    spawnPoints = {{0.725f * w, 0.275f * h}, {0.5f * w, 0.275f * h}, {0.3f * w, 0.275f * h},
                   {0.725f * w, 0.425f * h}, {0.3f * w, 0.425f * h}, {0.5f * w, 0.425f * h},
                   {0.725f * w, 0.575f * h}, {0.5f * w, 0.575f * h}, {0.3f * w, 0.575f * h}};

    // Puts a sprite just past the bottom left corner. One that is 100 by 80 goes to -50, -40, so
    // nothing of it shows before its first pop although it is not hidden.
    auto park = [](Sprite* s) {
        Size size = s->contentSize();
        s->setPosition(-size.width / 2, -size.height / 2);
    };
    for (int n = 1; n <= 8; ++n) {
        std::string path = numbered("hammerminigame/mini/%d.png", n);
        // The tag keeps the image number, from which applyhammerongerm later builds the path for
        // the fading copy. Bombs share one image and need no tag.
        Sprite* germ = add(sprite(path).tag(n).z(3));
        park(germ);
        germs.push_back(germ);
    }
    for (int n = 1; n <= 8; ++n) {
        Sprite* bomb = add(sprite("hammerminigame/mini/13.png").z(3));
        park(bomb);
        bombs.push_back(bomb);
    }

    timerIcon = add(sprite("tools/timer.png").z(3).hidden());
    Size t = timerIcon->contentSize();
    timerIcon->setPosition(t.width / 2, h - t.height);
    timerLabel = addChild(Label::createWithBMFont("tools/timerfont.fnt", "Time 40"), 3);
    timerLabel->setAnchorPoint({0, 0.5f});
    timerLabel->setPosition(0.05f * w, 0.865f * h);
    timerLabel->setVisible(false);
    scoreLabel = addChild(Label::createWithBMFont("tools/scorefont.fnt", "00"), 3);
    scoreLabel->setAnchorPoint({0, 0.5f});
    scoreLabel->setPosition(0.1f * w, 0.825f * h);
    scoreLabel->setVisible(false);

    title->setVisible(true);
    playButton->setVisible(true);
    getReady = add(sprite("hammerminigame/mini/game-message2.png")
                       .at(0.5f * w, 0.5f * h)
                       .z(3)
                       .hidden()
                       .scale(1.5f));
}

// --- the timed game ------------------------------------------------------------------------------

void HammerGame::startgame() {
    getReady->setVisible(false);
    hammer->setVisible(true);
    timerIcon->setVisible(true);
    scoreLabel->setVisible(true);
    timerLabel->setVisible(true);
    // Both timers run once a second and both are ended by setTimer when the time reaches 0.
    schedule([this](float) { spawnsprite(); }, "spawnsprite", 1);
    schedule([this](float) { setTimer(); }, "setTimer", 1, 120, 0);
}

void HammerGame::spawnsprite() {
    // Lifts the hammer again after a finished swing. During a swing the angle is not yet -90, so
    // the hammer is left alone.
    if (hammer->rotation() == -90) hammer->setRotation(0);
    // The value runs from 1 to 3 and only 3 gives a bomb, so about one pop in three is a bomb.
    int k = static_cast<int>(uniform() * 3) + 1;
    if (k % 3 == 0)
        spawnbomb();
    else
        spawngerm();
}

void HammerGame::spawnFrom(const std::vector<Sprite*>& pool) {
    // A germ still up when the next one pops was let go.
    const bool germ = &pool == &germs;
    if (germ && germUp && germUp->isVisible()) ++germsMissed;
    // Clears this pool only: a germ and a bomb may be up together, but not two germs.
    for (Sprite* s : pool) s->setVisible(false);
    Sprite* picked = pool[static_cast<size_t>(uniform() * 8)];
    Vec2 at = spawnPoints[static_cast<size_t>(uniform() * 9)];
    // The same sprite picked again must not be hidden by what is left of its last pop.
    picked->stopAllActions();
    picked->setPosition(at);
    picked->setScale(0);
    picked->setVisible(true);
    if (germ) {
        germUp = picked;
        // A pop lasts 1 second, as long as the timer's interval, so either this callback or the
        // next pop may come first. Whichever does counts the miss and hides the germ, and the
        // other then finds it invisible, so a germ counts once. A struck germ is already hidden
        // and counts in neither place.
        picked->runAction(seq(scaleTo(0.5f, 1), delay(0.5f), call([this](Node* n) {
                                  if (n->isVisible()) ++germsMissed;
                                  setnodeinvisible(n);
                              })));
    } else {
        picked->runAction(seq(scaleTo(0.5f, 1), delay(0.5f), call(setnodeinvisible)));
    }
}

void HammerGame::spawngerm() {
    spawnFrom(germs);
    playRandomSound();
}

void HammerGame::spawnbomb() {
    spawnFrom(bombs);
}

void HammerGame::playRandomSound() {
    tandrimo::playRandomSound(RandomSounds::Germs);
}

void HammerGame::setTimer() {
    --timeLeft;
    // The time is held at 0 before the label is written, so the last text is "Time 0", and no tick
    // sounds for it.
    if (timeLeft <= 0) {
        timeLeft = 0;
        audio().stopAllEffects();
        unscheduleAllCallbacks();
        showGUI();
    }
    std::string text = numbered("Time %d", timeLeft);
    timerLabel->setString(text);
    if (timeLeft > 0) {
        // Cuts off the previous tick so that two never overlap.
        audio().stopEffect(timerSound);
        timerSound = audio().playEffect("sounds/digital timer.wav", false);
    }
}

// --- striking ------------------------------------------------------------------------------------

void HammerGame::applyhammerongerm(Vec2 point) {
    // The hammer is hidden until startgame, so earlier taps, such as the one on the play button,
    // strike nothing.
    if (!hammer->isVisible()) return;
    Size size = hammer->contentSize();
    // Back to upright first, so that a quick second tap swings again instead of turning from -90
    // to -90.
    hammer->setRotation(0);
    hammer->setPosition(point.x + 0.4f * size.height, point.y + 0.5f * size.width);
    // The sound waits for the swing of 0.1 seconds to end, while the hits below are settled at
    // once.
    hammer->runAction(seq(rotateTo(0.1f, -90), call([this] { playhammersound(); })));

    for (Sprite* bomb : bombs) {
        if (!bomb->isVisible() || !bomb->boundingBox().containsPoint(point)) continue;
        // Hidden at once, so a second tap cannot strike it again. The blast is a sprite of its own
        // because the bomb goes back to its pool.
        bomb->setVisible(false);
        ++bombsStruck;
        // The member is changed first and the new value passed on. It may go below zero: a bomb
        // struck at 0 shows -1.
        setscore(--score);
        auto* blast = add(sprite("hammerminigame/mini/12.png").at(bomb->position()).z(3).scale(0));
        blast->runAction(seq(scaleTo(0.5f, 1), call(removenode)));
    }
    // Both loops run for each tap. Where a bomb and a germ overlap, a score of 3 goes to 2 and
    // back to 3, but the struck bomb still rules out a perfect game.
    for (Sprite* germ : germs) {
        if (!germ->isVisible() || !germ->boundingBox().containsPoint(point)) continue;
        germ->setVisible(false);
        creategermblood(germ->position(), {255, 0, 0});
        setscore(++score);
        std::string path = numbered("hammerminigame/mini/%d.png", germ->tag());
        // A copy fades in the germ's place, since the germ itself may be needed for the next pop.
        auto* copy = add(sprite(path).at(germ->position()).z(3));
        copy->runAction(seq(fadeTo(0.5f, 0), call(removenode)));
    }
}

// The splat is always red, whatever colour it is asked for.
void HammerGame::creategermblood(Vec2 position, Color3B /*color*/) {
    auto* splat =
        add(sprite("hammerminigame/mini/blood.png").at(position).color({255, 0, 0}).z(3).hidden());
    // The splat waits a quarter of a second before it shows, then fades, 2 seconds in all.
    splat->runAction(seq(delay(0.25f), call(setnodevisible), fadeTo(1.75f, 0)));
}

void HammerGame::setscore(int n) {
    // Writes the label only; the callers have already changed the score.
    std::string text = numbered("%d", n);
    scoreLabel->setString(text);
}

void HammerGame::playhammersound() {
    audio().playEffect("sounds/hammer.wav", false);
}

// --- the rating ----------------------------------------------------------------------------------

void HammerGame::showGUI() {
    // Twenty pops, some of them bombs, never make the 21 that three stars would need by score:
    // a perfect game (every germ struck, no bomb) earns them.
    bool perfect = score > 0 && germsMissed == 0 && bombsStruck == 0;
    // Without a perfect game, 5 or less gives no star, 6 to 10 one, 11 to 20 two and more than
    // that three. So 13 points with no miss and no bomb earn three stars, but with one miss only
    // two. A perfect game also needs a score above 0, so a round without a single hit does not
    // count as one.
    int earned = perfect ? 3 : score <= 5 ? 0 : score <= 10 ? 1 : score <= 20 ? 2 : 3;
    stars.show(earned);
    if (earned > 0) celebration->resetSystem();
    skip->setVisible(true);
    tryAgain->setVisible(true);
}

void HammerGame::hideGUI() {
    skip->setVisible(false);
    tryAgain->setVisible(false);
    stars.hide();
}

// --- touches -------------------------------------------------------------------------------------

void HammerGame::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // The strike comes before the buttons are tested, so a tap on a button also swings the hammer
    // if it is visible.
    applyhammerongerm(p);
    if (tapped(playButton, p)) {
        playButton->setVisible(false);
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        title->setVisible(false);
        getReady->setVisible(true);
        // The delay runs on the button itself, which is why it is hidden and not removed. The
        // get-ready message stays up for these 3 seconds until startgame hides it.
        playButton->runAction(seq(delay(3), call([this] { startgame(); })));
    }
    if (tapped(tryAgain, p)) {
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        routes::hammerGameAgain();
    }
    if (tapped(skip, p)) {
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        routes::hammerGameSkip();
    }
}

}  // namespace tandrimo
