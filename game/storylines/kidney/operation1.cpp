/*
 * Runs a chain of taps held together by flags: startCutter opens the right piece, and each
 * accepted tap on a piece closes its own flag and opens the next, until exitReady lets the circle
 * change the scene. Movement is left to timed actions that the flags do not wait for, so a piece
 * can be tapped while the cutter still rides. Two seconds into the ride handforbone1 ends the
 * sound and brings the pointer in.
 */
#include "game/storylines/kidney/operation1.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool Operation1::setUp() {
    background = add(sprite("bodycutscene/bg.png").at(0.5f * w, 0.5f * h));
    opening = add(sprite("heartshowscene/inside-opening.png").at(0.402714f * w, 0.607733f * h));
    beatingHeart = add(sprite("heartshowscene/beating-heart.png").at(0.487116f * w, 0.676353f * h));
    beatingHeart->runAction(pulse(1.0f, 0.8f, 0.5f));
    inside = add(sprite("heartoperation/inside.png").at(0.405881f * w, 0.618079f * h));
    for (size_t i = 0; i < germs.size(); ++i) {
        // The pictures are numbered from 1: index 0 loads 1.png and index 5 loads 6.png, so a
        // longer array needs more pictures.
        std::string path = numbered("heartoperation/grms/%d.png", static_cast<int>(i) + 1);
        germs[i] = add(sprite(path).at(GetrandomGermPosition(kKidneyGerms)));
        MoveGerms(germs[i], kKidneyGerms);
    }
    circle = add(sprite("heartshowscene/circle.png").at(0.21556f * w, 0.499887f * h));
    circle->runAction(pulse(1.0f, 0.8f, 0.5f));
    bonePiece1 = add(sprite("heartoperation/1.png").at(0.224903f * w, 0.618546f * h));
    bonePiece2 = add(sprite("heartoperation/2.png").at(0.596241f * w, 0.618546f * h));
    bonePiece3 = add(sprite("heartoperation/3.png").at(0.409068f * w, 0.616646f * h));
    toolBox =
        add(sprite("heartshowscene/clampmachine/tool-box.png").at(0.499464f * w, 0.177024f * h));
    cutter = add(sprite("heartoperation/cutter/hand-cutter-base.png")
                     .at(0.555476f * w, 0.169567f * h)
                     .anchor(0.5f, 0.5f));
    cutter->runAction(pulse(1.0f, 0.8f, 0.5f));
    cutterBlade = cutter->add(
        sprite("heartoperation/cutter/cutter-blade.png").at(0.025203f * w, 0.211145f * h));
    handPointer = add(sprite("bodycutscene/hand.png").at(0.42703f * w, 0.445575f * h));

    // With every step closed, taps on the pieces or the circle do nothing until startCutter has
    // run.
    rightPieceReady = leftPieceReady = middlePieceReady = exitReady = false;
    return true;
}

// Five tests on the same point, in order: a step opened by one is seen by the next.
void Operation1::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);

    if (!cutterStarted && cutter->boundingBox().containsPoint(p)) startCutter();

    // A piece tapped away stops its own loosening move, which would otherwise bring it back.
    if (rightPieceReady && bonePiece2->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/bonecutsound.mp3", false);
        handPointer->setVisible(false);
        rightPieceReady = false;
        leftPieceReady = true;
        bonePiece2->stopAllActions();
        bonePiece2->runAction(moveTo(1, {1.596241f * w, 0.618546f * h}));
        handforbone2();
    }
    if (leftPieceReady && bonePiece1->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/bonecutsound.mp3", false);
        handPointer->setVisible(true);
        leftPieceReady = false;
        middlePieceReady = true;
        bonePiece1->stopAllActions();
        bonePiece1->runAction(moveTo(1, {-1.224903f * w, 0.618546f * h}));
        // The pointer keeps the angle it has, which is the -90 set by handforbone2, and now sweeps
        // upwards to show the way the middle piece leaves.
        sweepPointer(handPointer->rotation(), {0.42703f * w, 0.645575f * h},
                     {0.42703f * w, 0.941038f * h});
    }
    if (middlePieceReady && bonePiece3->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/bonecutsound.mp3", false);
        exitReady = true;
        handPointer->setVisible(false);
        middlePieceReady = false;
        // This piece was never given a loosening move, so there is no action to stop first. It
        // leaves upwards by exactly one screen height, from 0.616646 to 1.616646.
        bonePiece3->runAction(moveTo(1, {0.409068f * w, 1.616646f * h}));
    }
    if (exitReady && circle->boundingBox().containsPoint(p)) routes::operation1ToHammerMiniGame();
}

void Operation1::startCutter() {
    cutterStarted = true;
    audio().playEffect("sounds/cutter machine sound.mp3", false);
    rightPieceReady = true;
    handPointer->setVisible(false);
    cutter->stopAllActions();
    cutterBlade->runAction(forever(rotateBy(1, 90)));
    // Read before the ride begins: the last leg ends at the starting height, 700 to the left of
    // the starting x.
    Vec2 at = cutter->position();
    cutter->runAction(seq(
        moveTo(0.5f, {0.89608f * w, 0.756524f * h}), moveTo(0.5f, {0.733596f * w, 0.352744f * h}),
        moveTo(0.5f, {0.558774f * w, 0.739548f * h}), moveTo(0.5f, {0.533945f * w, 0.354779f * h}),
        moveTo(0.5f, {at.x - 700, at.y})));
    // The loosening follows the ride, whose legs last half a second each: the right piece shifts
    // by 20 during the second leg, from 0.5 to 1 s, the left one during the fourth, from 1.5 to 2
    // s. A new leg or another leg time means changing these delays and the two seconds below.
    Vec2 right = bonePiece2->position();
    bonePiece2->runAction(seq(delay(0.5f), moveTo(0.5f, {right.x + 20, right.y})));
    Vec2 left = bonePiece1->position();
    bonePiece1->runAction(seq(delay(1.5f), moveTo(0.5f, {left.x - 20, left.y})));
    // Kept off the piece: tapping it away during the ride stops its actions, and the cutter's
    // sound must still be cut off when its loosening would have ended.
    runAction(seq(delay(2), call([this] { handforbone1(); })));
    toolBox->runAction(moveTo(0.5f, {0.499464f * w, -1.177024f * h}));
}

void Operation1::handforbone1() {
    audio().stopAllEffects();
    // A quick player may have tapped the right piece away before the ride ended; the pointer
    // then already shows the piece that comes next.
    if (!rightPieceReady) return;
    handPointer->setVisible(true);
    sweepPointer(90, {0.645399f * w, 0.653545f * h}, {0.829564f * w, 0.653545f * h});
}

void Operation1::handforbone2() {
    handPointer->setVisible(true);
    sweepPointer(-90, {0.258384f * w, 0.653545f * h}, {0.1041f * w, 0.653545f * h});
}

// The first pass starts from wherever the pointer stands, and the loop then swings between the two
// points, one second each way. Without the stop, the old endless sweep would go on pulling at the
// same position. Showing the pointer is left to the caller.
void Operation1::sweepPointer(float rotation, Vec2 from, Vec2 to) {
    handPointer->stopAllActions();
    handPointer->setRotation(rotation);
    handPointer->runAction(forever(seq(moveTo(1, from), moveTo(1, to))));
}

}  // namespace tandrimo
