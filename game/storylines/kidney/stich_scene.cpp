#include "game/storylines/kidney/stich_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool StichScene::setUp() {
    firstCoverTap = true;
    stitchIndex = 0;
    countdown = kCountdownStart;

    // The view opens close on the cut and draws back.
    setAnchorPoint({0.15f, 0.75f});
    setScale(2.0f);
    runAction(scaleTo(2, 1.0f));

    background = add(sprite("bodycutscene/bg.png").at(0.5f * w, 0.5f * h));
    cutBox = add(sprite("heartshowscene/box.png").at(0.237501f * w, 0.572916f * h).scale(2.85f, 1));
    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "heartshowscene/stiches/stichingsheet.plist");
    stitchStrip = add(spriteFrame("f1.png").at(0.243751f * w, 0.592709f * h).z(1));

    stitchingMachine = add(sprite("heartshowscene/stiches/stichingmachine/base-peice.png")
                               .at(0.457812f * w, 0.129167f * h)
                               .z(1)
                               .rotation(90));
    Size machine = stitchingMachine->contentSize();
    Vec2 centre{0.51f * machine.width, 0.505f * machine.height};
    machineCover = stitchingMachine->add(
        sprite("heartshowscene/stiches/stichingmachine/cover.png").at(centre).z(1));
    machineCover->runAction(pulse(0.8f, 1.0f, 1));
    reel = stitchingMachine->add(
        sprite("heartshowscene/stiches/stichingmachine/reel.png").at(centre).z(0));
    reel->runAction(forever(seq(moveBy(0.25f, {0, 0.01f * w}), moveBy(0.25f, {0, -0.01f * w}))));
    topPiece =
        stitchingMachine->add(sprite("heartshowscene/stiches/stichingmachine/peice-1.png").z(1));
    topPiece->setPosition(0.51f * machine.width,
                          machine.height + 0.35f * topPiece->contentSize().height);
    needle = add(sprite("heartshowscene/stiches/stichingmachine/needle.png")
                     .at(0.5f * w, 0.8f * h)
                     .anchor(0.21f, 1)
                     .z(1));

    // Top to bottom along the strip; the middle point is stitched twice.
    Vec2 strip = stitchStrip->position();
    float stripHeight = stitchStrip->contentSize().height;
    for (float k : {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f, -0.1f, -0.2f, -0.3f, -0.4f})
        stitchPoints.push_back({strip.x, strip.y + k * stripHeight});

    audio().playEffect("sounds/heart beat.wav", true);
    schedule([this](float) { settime(); }, "settime", 1);
    playecgsound();
    schedule([this](float) { playecgsound(); }, "playecgsound", 4.2f);
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void StichScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (!stitchingMachine->isVisible()) return;
    // A tap on the cover spins it away and does not pick the machine up.
    if (machineCover->boundingBox().containsPoint(stitchingMachine->convertToNodeSpace(p))) {
        moveandrotatecover(machineCover);
        // Meant: the first tap plays the opening sound a second time over the spin's own.
        if (firstCoverTap) {
            audio().playEffect("sounds/bottle opening sound.mp3", false);
            firstCoverTap = false;
        }
        return;
    }
    if (stitchingMachine->boundingBox().containsPoint(p)) {
        stitchingMachine->setRotation(0);
        stitchingMachine->setTag(1);
    }
}

void StichScene::onTouchesMoved(TouchSet touches) {
    if (machineHeld()) stichingmachineistouched(touchPoint(touches));
}

// Lifting the finger drops the machine where it is.
void StichScene::onTouchesEnded(TouchSet touches) {
    if (machineHeld()) stitchingMachine->setTag(0);
}

void StichScene::moveandrotatecover(Node* cover) {
    audio().playEffect("sounds/bottle opening sound.mp3", false);
    cover->runAction(seq(moveTo(2, {-w, cover->positionY()}), fadeOut(0)));
    cover->runAction(repeat(rotateBy(0.75f, 360), 3));
}

// --- stitching -----------------------------------------------------------------------------------

void StichScene::stichingmachineistouched(Vec2 point) {
    // The machine follows only a finger that stays on it.
    if (!stitchingMachine->isVisible() || !stitchingMachine->boundingBox().containsPoint(point))
        return;
    stitchingMachine->setPosition(point);
    needle->setPosition(point.x, point.y + 1.075f * stitchingMachine->contentSize().height);

    // Only the next point counts, and one move makes at most one stitch.
    if (stitchIndex >= static_cast<int>(stitchPoints.size()) ||
        !needle->boundingBox().containsPoint(stitchPoints[stitchIndex]))
        return;
    needle->runAction(seq(rotateBy(1, -360), call([](Node* n) { SetNidelRotation(n); })));
    audio().playEffect("sounds/stitch.wav", false);
    ++stitchIndex;
    std::string frame = numbered("f%d.png", stitchIndex);
    if (stitchIndex == static_cast<int>(stitchPoints.size())) {
        stitchingMachine->setVisible(false);
        needle->setVisible(false);
        // The ending silences every effect as it is set up, now; a tick during the fade would
        // start the ECG or the danger loop after that, with nothing left to stop it.
        unschedule("settime");
        unschedule("playecgsound");
        routes::stichToLast();
    }
    stitchStrip->setVisible(true);
    stitchStrip->setDisplayFrameWithName(frame);
}

// --- the count-down ------------------------------------------------------------------------------

void StichScene::settime() {
    --countdown;
    if (countdown <= 0) {
        countdown = 0;
        unschedule("settime");
        unschedule("playecgsound");
        audio().stopAllEffects();
    }
    if (countdown == 30) audio().playEffect("sounds/dangersound.mp3", true);
}

void StichScene::playecgsound() {
    if (countdown > 35) audio().playEffect("sounds/ecgsound.mp3", false);
}

}  // namespace tandrimo
