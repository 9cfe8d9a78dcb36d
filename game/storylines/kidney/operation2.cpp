/*
 * Leads through the steps with one shared targetCircle as the goal of the chip, the scissors and
 * the bad lung in turn. Every move of the finger is offered to all three move methods, and each
 * checks for itself whether its object may follow; a step ends when the object's box meets the
 * circle's. Timed actions fill the gaps: chipwarningvisible brings the scissors and moves the
 * circle, and the end of moveBadLung brings the new lung, whose tap starts the closing sequence.
 */
#include "game/storylines/kidney/operation2.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool Operation2::setUp() {
    background = add(sprite("bodycutscene/bg.png").at(0.5f * w, 0.5f * h));
    opening = add(sprite("heartshowscene/inside-opening.png").at(0.402714f * w, 0.607733f * h));
    beatingHeart = add(sprite("heartshowscene/beating-heart.png").at(0.487116f * w, 0.676353f * h));
    beatingHeart->runAction(pulse(1.0f, 0.8f, 0.5f));
    inside = add(sprite("heartoperation/grms/inside.png").at(0.405881f * w, 0.618079f * h));
    tray = add(sprite("bodycutscene/tray.png").at(0.496298f * w, 0.202973f * h));
    // Waits beyond the right edge, at 1.49614 of the width, until the bad lung has been taken
    // away.
    newLung = add(sprite("heartoperation/grms/new-lung.png").at(1.49614f * w, 0.292495f * h));
    bonePiece1 = add(sprite("heartoperation/1.png").at(-0.224903f * w, 0.618546f * h));
    bonePiece2 = add(sprite("heartoperation/2.png").at(1.596241f * w, 0.618546f * h));
    bonePiece3 = add(sprite("heartoperation/3.png").at(0.409068f * w, 1.616646f * h));
    badLung = add(sprite("heartoperation/grms/bad-lung.png").at(0.567874f * w, 0.502577f * h));
    targetCircle = add(sprite("heartshowscene/circle.png").at(0.565045f * w, 0.499887f * h));
    targetCircle->runAction(pulse(1.0f, 0.8f, 0.5f));
    warningLight1 = add(sprite("heartoperation/light/light1.png")
                            .at(0.543012f * w, 0.542883f * h)
                            .scale(0.4f)
                            .hidden());
    chip = add(sprite("heartoperation/peacemaker/chip.png")
                   .at(0.496298f * w, 0.202973f * h)
                   .rotation(90)
                   .scale(0.4f));
    chip->runAction(pulse(0.4f, 0.5f, 0.5f));
    // Both labels are children of the chip, so they travel with it and their positions count in
    // the chip's own space, not the scene's.
    chipLabel = chip->add(sprite("heartoperation/peacemaker/text-normal.png")
                              .at(0.129589f * w, 0.129034f * h)
                              .hidden());
    chipWarningLabel = chip->add(sprite("heartoperation/peacemaker/warning-text.png")
                                     .at(0.129589f * w, 0.129034f * h)
                                     .hidden());
    warningLight2 = add(sprite("heartoperation/light/light2.png")
                            .at(0.593052f * w, 0.561463f * h)
                            .scale(0.4f)
                            .hidden());
    // The sheet has to be loaded before the next line asks for a frame by name; the cutting
    // animation in moveScissors draws on the same frames.
    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "heartoperation/scissor/scissorsheet.plist");
    scissors = add(spriteFrame("scissorf1.png").at(-1.24614f * w, 0.27881f * h).z(9).rotation(180));

    chipStepOpen = true;
    // Open from the start: what holds this step back is the new lung's place off the screen, not
    // the flag. The flag serves to let only one tap through.
    newLungStepOpen = true;
    lungStepOpen = false;
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void Operation2::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (chip->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.mp3", false);
        // Tag 1 means held. Nothing sets the chip's tag back, so after a lifted finger the next
        // move anywhere brings it along again, until chipStepOpen closes.
        chip->setTag(1);
        chip->setRotation(0);
    }
    if (scissors->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.mp3", false);
        targetCircle->setVisible(false);
        scissors->setTag(1);
    }
    // Only once the lung is cut free does the circle mark the tray: earlier it would draw the
    // chip there instead of onto the lung.
    if (lungStepOpen && badLung->isVisible() && badLung->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.mp3", false);
        targetCircle->setPosition(0.468059f * w, 0.210742f * h);
        targetCircle->setVisible(true);
    }
    if (newLungStepOpen && newLung->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.mp3", false);
        placeNewLung();
    }
}

void Operation2::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    moveChip(p);
    moveScissors(p);
    // Runs after moveScissors, so the very move that cuts the lung free can already carry it if
    // the finger lies on it.
    moveBadLung(p);
}

// --- the steps -----------------------------------------------------------------------------------

void Operation2::moveChip(Vec2 p) {
    // All three must hold: the step is still open, the chip has been touched, and the circle is
    // there to show the goal.
    if (!chipStepOpen || chip->tag() != 1 || !targetCircle->isVisible()) return;
    chip->setPosition(p);
    if (!chip->boundingBox().intersectsRect(targetCircle->boundingBox())) return;
    chipStepOpen = false;
    // Ends the pulsing, so that the chip lies still on the lung. The circle keeps its position
    // when hidden, which is why the chip can still be centred on it below.
    chip->stopAllActions();
    targetCircle->setVisible(false);
    chip->setPosition(targetCircle->position());
    chipLabel->setVisible(true);
    // The normal label stays readable for a second and a half before the warning takes its place.
    chipWarningLabel->runAction(seq(delay(1.5f), call([this] { chipwarningvisible(); })));
}

void Operation2::chipwarningvisible() {
    // The scissors need no flag of their own: up to here they wait far off the left edge, at
    // -1.24614 of the width, where no tap finds them.
    scissors->runAction(moveTo(0.5f, {0.24614f * w, 0.27881f * h}));
    targetCircle->setPosition(0.480801f * w, 0.40213f * h);
    targetCircle->setVisible(true);
    warningLight1->setVisible(true);
    warningLight2->setVisible(true);
    // The two lights blink in turn.
    warningLight1->runAction(forever(seq(fadeOut(0.1f), fadeIn(0.1f))));
    warningLight2->runAction(forever(seq(fadeIn(0.1f), fadeOut(0.1f))));
    chipLabel->setVisible(false);
    chipWarningLabel->setVisible(true);
}

// The circle's place counts even while it is hidden: the touch on the scissors hides it.
void Operation2::moveScissors(Vec2 p) {
    if (scissors->tag() != 1) return;
    scissors->setPosition(p);
    if (!scissors->boundingBox().intersectsRect(targetCircle->boundingBox())) return;
    audio().playEffect("sounds/scisorsound.mp3", false);
    audio().playEffect("sounds/btnclick.mp3", false);
    lungStepOpen = true;
    // From now on the circle's place is the tray, the goal moveBadLung tests against. It stays
    // hidden until the lung is touched.
    targetCircle->setPosition(0.468059f * w, 0.210742f * h);
    // Letting go here keeps later moves from dragging the scissors back to the finger while they
    // cut, wait a second and slide out to the left.
    scissors->setTag(0);
    scissors->runAction(Animation("scissorf%d.png", 2, 0.3f));
    scissors->runAction(seq(delay(1), moveTo(0.5f, {-0.24614f * w, 0.27881f * h})));
    badLung->setVisible(true);
    badLung->runAction(pulse(1.0f, 0.9f, 0.5f));
}

// There is no pick-up: the lung follows the finger only while the finger is on it.
void Operation2::moveBadLung(Vec2 p) {
    if (!lungStepOpen || !badLung->isVisible() || !badLung->boundingBox().containsPoint(p)) return;
    badLung->setPosition(p);
    if (!badLung->boundingBox().intersectsRect(targetCircle->boundingBox())) return;
    audio().playEffect("sounds/btnclick.mp3", false);
    // Closed before the actions start, so that further moves neither pull the lung off its path
    // nor start the exchange again.
    lungStepOpen = false;
    chip->setVisible(false);
    warningLight1->setVisible(false);
    warningLight2->setVisible(false);
    targetCircle->setVisible(false);
    // The tray carries the lung away and comes back empty; the new lung lands on it.
    badLung->runAction(moveTo(0.5f, {0.49614f * w, 0.292495f * h}));
    badLung->runAction(seq(delay(1), moveTo(0.5f, {p.x + 700, p.y})));
    tray->runAction(seq(delay(1), moveTo(0.5f, {tray->positionX() + 700, tray->positionY()})));
    tray->runAction(seq(delay(2), moveTo(0.5f, {0.496298f * w, 0.202973f * h})));
    newLung->runAction(seq(delay(3), moveTo(0.5f, {0.49614f * w, 0.292495f * h})));
}

void Operation2::placeNewLung() {
    newLungStepOpen = false;
    newLung->runAction(moveTo(0.6f, {0.567874f * w, 0.502577f * h}));
    bonePiece1->runAction(seq(delay(0.5f), moveTo(1, {0.224903f * w, 0.618546f * h})));
    bonePiece2->runAction(seq(delay(0.5f), moveTo(1, {0.596241f * w, 0.618546f * h})));
    // Only this piece carries the scene change, so it happens once, after 0.5 + 1 + 1 = 2.5 s. The
    // pieces end exactly where the bone cutting scene first laid them out.
    bonePiece3->runAction(seq(delay(0.5f), moveTo(1, {0.409068f * w, 0.616646f * h}), delay(1),
                              call([this] { NextScene(); })));
}

void Operation2::NextScene() {
    routes::operation2ToOperation3();
}

}  // namespace tandrimo
