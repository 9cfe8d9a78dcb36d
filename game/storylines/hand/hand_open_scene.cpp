/*
 * Runs four tool steps in sequence, with one step flag true at a time and, for the three dragged
 * tools, a held flag that routes moves to the step's method. A finished step clears both flags,
 * sends its tool off and opens the next, so each tool needs a new touch to be grabbed. The last
 * step takes a single tap on the snatcher, after which a chain of timed callbacks swaps its frames
 * and leaves the scene.
 */
#include "game/storylines/hand/hand_open_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {
void click() {
    audio().playEffect("sounds/click.mp3", false);
}
}  // namespace

bool HandOpenScene::setUp() {
    host::showChartBoostInterstital("mid");

    auto* bg = add(sprite("surgery/hand 1/bg.png"));
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);
    hand = add(sprite("surgery/hand 1/hand.png").at(0.544303f * w, 0.499504f * h));
    wound = add(sprite("surgery/hand 1/wound/0.png").at(0.472428f * w, 0.520337f * h));
    woundInside = add(sprite("surgery/hand 1/wound/inside.png").at(0.481803f * w, 0.516171f * h));
    SpriteFrameCache::instance().addSpriteFramesWithFile("surgery/wound.plist");
    woundOpening = add(spriteFrame("0.png").at(0.481803f * w, 0.51617f * h));
    markerLine =
        add(sprite("surgery/hand 1/marker-line.png").at(0.466178f * w, 0.52867f * h).opacity(0));
    markerPen = add(sprite("surgery/hand 1/marker.png").at(-1.813053f * w, 0.743254f * h));
    cutLine = add(sprite("surgery/hand 1/cut.png").at(0.466178f * w, 0.526587f * h).opacity(0));
    // The three drops are faded together later on, so the first one's opacity can stand for them
    // all.
    bloodDrops = {
        add(sprite("surgery/1-4.png").at(0.575553f * w, 0.518254f * h).opacity(0)),
        add(sprite("surgery/2-5.png").at(0.534928f * w, 0.470337f * h).opacity(0)),
        add(sprite("surgery/3-1.png").at(0.366178f * w, 0.51617f * h).opacity(0)),
    };
    scalpel = add(sprite("surgery/hand 1/cuter.png").at(1.859928f * w, 0.243254f * h));
    cleanCotton =
        add(sprite("surgery/cotton-ball-clean.png").at(1.863053f * w, 0.524504f * h).opacity(255));
    usedCotton =
        add(sprite("surgery/cotton-ball-clean 2.png").at(1.863053f * w, 0.524504f * h).opacity(0));
    const Vec2 snatcherPark{-1.109928f * w, 0.482837f * h};
    // All three frames share one place and one scale, so switching visibility looks like a single
    // tool moving its jaws.
    snatcherFrames = {
        add(sprite("surgery/hand 1/1.png").at(snatcherPark).hidden().scale(0.9f, 1)),
        add(sprite("surgery/hand 1/2.png").at(snatcherPark).hidden().scale(0.9f, 1)),
        add(sprite("surgery/hand 1/3.png").at(snatcherPark).scale(0.9f, 1)),
    };
    // The tips are hidden boxes at the working ends, tested in their tool's own space.
    markerTip = markerPen->add(
        sprite("surgery/hand 1/cutter/3.png").at(0.009928f * w, 0.007837f * h).hidden().scale(3));
    scalpelTip = scalpel->add(
        sprite("surgery/hand 1/cutter/3.png").at(0.022428f * w, 0.451587f * h).hidden().scale(2));

    toolsComingGoing();
    // The marker is the only tool brought in here. The others wait off screen until the step
    // before theirs is finished.
    markerPen->runAction(moveTo(0.5f, {0.813053f * w, 0.743254f * h}));
    markerStep = true;
    return true;
}

// --- touches -------------------------------------------------------------------------------------

// A tool, once grabbed, stays in the hand until its step is over: lifting the finger does not
// let go of it, and the next move puts it under the finger wherever that touch began.
void HandOpenScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (cottonStep && cleanCotton->boundingBox().containsPoint(p)) {
        click();
        cottonHeld = true;
    }
    if (markerStep && markerPen->boundingBox().containsPoint(p)) {
        click();
        markerHeld = true;
    }
    if (scalpelStep && scalpel->boundingBox().containsPoint(p)) {
        click();
        scalpelHeld = true;
    }
    // The snatcher is tapped and not dragged, so it has no held flag. Frame 3, at index 2, is the
    // one showing at this point and gives the box to hit.
    if (snatcherStep && snatcherFrames[2]->boundingBox().containsPoint(p)) openWound();
}

void HandOpenScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (markerHeld) drawLine(p);
    if (scalpelHeld) cutAlongLine(p);
    if (cottonHeld) wipeBlood(p);
}

// --- step 1: the marker --------------------------------------------------------------------------

void HandOpenScene::drawLine(Vec2 p) {
    // The line counts as touched when its position point lies in the tip's box, not when the pen
    // passes over some other part of it. The point is converted to the pen's space because the tip
    // is a child of the pen.
    markerPen->setPosition(p);
    if (!markerTip->boundingBox().containsPoint(
            markerPen->convertToNodeSpace(markerLine->position())))
        return;
    // 255 is 85 steps of 3, so the opacity lands exactly on the value tested below. A step that
    // does not divide 255 would run past it and the line would never count as finished.
    if (markerLine->opacity() != 255) markerLine->setOpacity(markerLine->opacity() + 3);
    if (markerLine->opacity() != 255) return;

    markerHeld = false;
    markerStep = false;
    scalpelStep = true;
    toolsComingGoing();
    markerPen->runAction(moveTo(0.5f, {1111, markerPen->positionY()}));
    scalpel->runAction(moveTo(0.5f, {0.859928f * w, 0.243254f * h}));
}

// --- step 2: the scalpel -------------------------------------------------------------------------

void HandOpenScene::cutAlongLine(Vec2 p) {
    // Works as drawLine does, with the scalpel's tip tested against the cut line's position point.
    scalpel->setPosition(p);
    if (!scalpelTip->boundingBox().containsPoint(scalpel->convertToNodeSpace(cutLine->position())))
        return;
    if (cutLine->opacity() != 255) {
        // The 50th step gives exactly 150, and the opacity only rises, so the bleeding starts
        // once. A different step size has to pass through 150 as well as 255.
        cutLine->setOpacity(cutLine->opacity() + 3);
        // Halfway along, the cut starts to bleed.
        if (cutLine->opacity() == 150) bleed();
    }
    if (cutLine->opacity() != 255) return;

    // The drawn line fades out only now that the cut is fully opaque in its place.
    markerLine->runAction(fadeOut(0.5f));
    scalpelStep = false;
    scalpelHeld = false;
    cottonStep = true;
    scalpel->runAction(moveTo(0.5f, {1111, markerPen->positionY()}));
    toolsComingGoing();
    cleanCotton->runAction(moveTo(0.5f, {0.863053f * w, 0.524504f * h}));
    usedCotton->runAction(moveTo(0.5f, {0.863053f * w, 0.524504f * h}));
}

// Shows the drops at full opacity and lets each run along its own curve for one second, with
// starts at 0, 0.2 and 0.4 seconds so that they do not move in step. That full 255 is what
// wipeBlood counts down from.
void HandOpenScene::bleed() {
    audio().playEffect("sounds/cutsound.mp3", false);
    for (Sprite* drop : bloodDrops) drop->setOpacity(255);
    bloodDrops[0]->runAction(seq(delay(0.2f), bezierTo(1, {{0.575553f * w, 0.518254f * h},
                                                           {0.555553f * w, 0.460337f * h},
                                                           {0.571178f * w, 0.468254f * h}})));
    bloodDrops[1]->runAction(seq(delay(0.4f), bezierTo(1, {{0.534928f * w, 0.470337f * h},
                                                           {0.514928f * w, 0.460337f * h},
                                                           {0.491178f * w, 0.459504f * h}})));
    bloodDrops[2]->runAction(bezierTo(1, {{0.366178f * w, 0.51617f * h},
                                          {0.346178f * w, 0.460337f * h},
                                          {0.331178f * w, 0.45867f * h}}));
}

// --- step 3: the cotton --------------------------------------------------------------------------

void HandOpenScene::wipeBlood(Vec2 p) {
    // Touching one drop is enough to fade all three. They start at 255 and lose 3 per move, so
    // they reach 0 together after 85 moves, and testing the first is enough to know that the rest
    // are gone.
    cleanCotton->setPosition(p);
    Rect cotton = cleanCotton->boundingBox();
    bool overBlood = false;
    for (Sprite* drop : bloodDrops)
        overBlood = overBlood || cotton.intersectsRect(drop->boundingBox());
    if (!overBlood) return;

    if (bloodDrops[0]->opacity() > 0)
        for (Sprite* drop : bloodDrops) drop->setOpacity(drop->opacity() - 3);
    if (bloodDrops[0]->opacity() != 0) return;

    cottonStep = false;
    cottonHeld = false;
    toolsComingGoing();
    usedCotton->runAction(moveTo(0.5f, {1111, cleanCotton->positionY()}));
    // The callback sits on the clean ball's slide, so the snatcher is not called in until the ball
    // has left.
    cleanCotton->runAction(
        seq(moveTo(0.5f, {1111, cleanCotton->positionY()}), call([this] { snatcher(); })));
}

// --- step 4: the snatcher ------------------------------------------------------------------------

void HandOpenScene::snatcher() {
    // The hidden frames move along with the visible one. Otherwise the swaps in snatcher2 and
    // snatcher3 would show a frame still parked off screen.
    toolsComingGoing();
    for (Sprite* frame : snatcherFrames)
        frame->runAction(moveTo(0.5f, {0.184928f * w, 0.487004f * h}));
    snatcherStep = true;
}

// Clearing the step flag first keeps a second tap from starting the opening again while it plays.
// The cut line goes at once, as the opening animation takes over from it.
void HandOpenScene::openWound() {
    snatcherStep = false;
    click();
    cutLine->setOpacity(0);
    woundOpening->runAction(Animation("%d.png", 5, 0.2f, FrameOrder::OneFewer));
    // Frame 1 carries the timer while it is still hidden. snatcher2 runs at once and snatcher3
    // half a second later, so the tool goes through frames 3, 2 and 1.
    snatcherFrames[0]->runAction(
        seq(delay(0), call([this] { snatcher2(); }), delay(0.5f), call([this] { snatcher3(); })));
}

void HandOpenScene::snatcher2() {
    snatcherFrames[1]->setVisible(true);
    snatcherFrames[2]->setVisible(false);
}

// Shows the last frame, holds it for a second and then slides it out in half a second. Counted
// from the tap, the scene is left after about 0.5 + 1 + 0.5 = 2 seconds.
void HandOpenScene::snatcher3() {
    snatcherFrames[0]->setVisible(true);
    snatcherFrames[1]->setVisible(false);
    toolsComingGoing();
    snatcherFrames[0]->runAction(seq(delay(1),
                                     moveTo(0.5f, {-1111, snatcherFrames[2]->positionY()}),
                                     call([this] { marker(); })));
}

// The end of the callback chain begun in openWound. It changes the scene and does not touch the
// marker pen.
void HandOpenScene::marker() {
    routes::handOpenToSurgery2();
}

}  // namespace tandrimo
