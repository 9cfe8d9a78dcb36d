/*
 * Runs three stages in a fixed order, using sprite visibility, opacity, one tag and two counters
 * as the state that says which stage is active. The touch handlers pass each point to the stage
 * that is open. tapForceps shows the stitching machine on the third tap, stichingmachineistouched
 * shows the cotton ball with the last stitch, and rubWound ends in cleaningDone, which fades in
 * the next button. setUp creates the sprites that the handlers use, so it has to run before the
 * first touch.
 */
#include "game/storylines/hand/close_wound_scene.h"

#include <algorithm>

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {
void buttonClick() {
    audio().playEffect("sounds/btn_click.mp3", false);
}
}  // namespace

// Builds the sprites for all the stages at once. Those of later stages start hidden or at opacity
// 0, and that is also what keeps their touch branches shut, so changing a starting visibility or
// opacity here changes the order of play.
bool closeWoundScene::setUp() {
    auto* bg = add(sprite("surgery/hand 1/bg.png"));
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);
    hand = add(sprite("surgery/hand 1/hand.png").at(324.69592f, 478.1489f));
    woundInterior = add(sprite("surgery/hand 1/wound/inside.png").at(286.69592f, 498.14893f));
    woundLayers[4] = add(sprite("surgery/hand 1/wound/4.png").at(276.69592f, 502.14886f));
    woundLayers[3] = add(sprite("surgery/hand 1/wound/3.png").at(272.69592f, 492.14893f).hidden());
    woundLayers[2] = add(sprite("surgery/hand 1/wound/2.png").at(276.69592f, 496.14883f).hidden());
    woundLayers[1] = add(sprite("surgery/hand 1/wound/1.png").at(276.69592f, 500.14886f).hidden());
    woundLayers[0] = add(sprite("surgery/hand 1/wound/0.png").at(276.69592f, 488.14896f).hidden());
    cottonClean = add(sprite("surgery/cotton-ball-clean.png").at(66, 707).z(10).hidden());
    cottonUsed = add(sprite("surgery/cotton-ball-clean 2.png").at(66, 707).z(10).opacity(0));
    forceps1 = add(sprite("surgery/hand 1/snascher-1.png").at(80, 512).rotation(0));
    forceps2 = add(sprite("surgery/hand 1/snascher-2.png").at(82, 464).rotation(8));
    // Hidden, but its box is where the forceps take a tap, in the forceps' own space.
    forcepsTip = forceps2->add(sprite("particle.png").at(160.47821f, 160.62872f).z(3).hidden());
    handPointer = add(sprite("chracter.png").at(116, 520).z(2).hidden());
    nextButton = add(sprite("selection/next.png").at(577.939f, 775.9984f).z(6).opacity(0));
    cutLine = add(sprite("surgery/hand 1/cut.png").anchor(0, 1).at(172, 520));
    woundMark = add(sprite("checkup/wound-1.png")
                        .at(273.8727f, 499.4424f)
                        .z(2)
                        .opacity(0)
                        .scale(2)
                        .rotation(40));
    SpriteFrameCache::instance().addSpriteFramesWithFile("stiches/stichingsheet.plist");
    stitchStrip =
        add(spriteFrame("f1.png").at(276, 504).z(3).rotation(90).scale(0.4f, 0.35f).hidden());
    stitchingMachine = add(sprite("stiches/stiching-machine.png").at(-190, 620).z(4).hidden());
    needle = add(sprite("stiches/nidel.png").anchor(0.2f, 1).at(78, 465.23508f).z(3).hidden());

    runAction(call([this] { handPointerAction(); }));
    forcepsTapCount = 0;

    // Right to left along the wound.
    stitchPoints = {
        {344.4782f, 508.62872f}, {330.4782f, 508.62872f}, {320.4782f, 508.62872f},
        {308.4782f, 508.62872f}, {298.4782f, 508.62872f}, {280.4782f, 508.62872f},
        {266.4782f, 508.62872f}, {246.4782f, 508.62872f}, {220.4782f, 510.62875f},
        {184.4782f, 512.6288f},
    };
    stitchIndex = 0;

    rainbow = showParticle1(this);
    return true;
}

// Started by setUp and again half a second after each of the first two taps. Showing the pointer
// also opens the forceps for a tap. tapForceps stops the running loop first, so two loops never
// pull at the pointer together.
void closeWoundScene::handPointerAction() {
    handPointer->setVisible(true);
    handPointer->setPosition(70, 326);
    handPointer->setRotation(-110);
    // One round takes two seconds and ends at (70, 326), the point set above, so the loop repeats
    // without a jump.
    handPointer->runAction(forever(seq(moveTo(1, {44, 424}), moveTo(1, {70, 326}))));
}

// --- touches -------------------------------------------------------------------------------------

void closeWoundScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);

    // The button sits at opacity 0 until cleaningDone fades it in, so taps count only once the
    // fade has reached the full 255.
    if (nextButton->opacity() == 255 && nextButton->boundingBox().containsPoint(p)) {
        buttonClick();
        routes::closeWoundToLast();
    }

    // The pointer says when the forceps take a tap: not for half a second after one.
    if (handPointer->isVisible() &&
        forcepsTip->boundingBox().containsPoint(forceps2->convertToNodeSpace(p)))
        tapForceps();

    // The ball becomes visible with the last stitch. The tag test keeps it from being picked up
    // again after cleaningDone, because by then it is only at opacity 0 and still counts as
    // visible.
    if (cottonClean->isVisible() && cottonClean->tag() != kCleaned &&
        cottonClean->boundingBox().containsPoint(p)) {
        buttonClick();
        cottonClean->setTag(kDragged);
        // Ends the pulse that was started with the last stitch, so the ball does not go on pulsing
        // under the finger.
        cottonClean->stopAllActions();
    }
}

void closeWoundScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // When this call lays the last stitch it makes the cotton ball visible, but the ball's tag is
    // not kDragged yet. Rubbing therefore needs a new touch that begins on the ball.
    stichingmachineistouched(p);
    if (cottonClean->isVisible() && cottonClean->tag() == kDragged) rubWound(p);
}

void closeWoundScene::onTouchesEnded(TouchSet touches) {
    // Only a drag is reset. Writing 0 in every case would wipe out kCleaned when the finger lifts
    // after the rubbing is done, and the ball could be grabbed again.
    if (cottonClean->tag() == kDragged) cottonClean->setTag(0);
}

// --- the forceps ---------------------------------------------------------------------------------

void closeWoundScene::tapForceps() {
    // The count picks the stage: taps 1 and 2 show one wound layer each and bring the pointer
    // back, while tap 3 shows the last two layers and swaps the forceps for the stitching machine.
    ++forcepsTapCount;
    handPointer->stopAllActions();
    handPointer->setVisible(false);
    buttonClick();
    switch (forcepsTapCount) {
        case 1:
            woundLayers[3]->setVisible(true);
            forceps2->setRotation(8);
            forceps1->setRotation(-2);
            runAction(seq(delay(0.5f), call([this] { handPointerAction(); })));
            break;
        case 2:
            woundLayers[2]->setVisible(true);
            forceps1->setPosition(80, 530);
            forceps1->setRotation(-8);
            forceps2->setRotation(10);
            runAction(seq(delay(0.5f), call([this] { handPointerAction(); })));
            break;
        case 3:
            // Raised above the stitching machine, which has z 4, because the forceps slide out to
            // the left while the machine comes in from there.
            reorderChild(forceps1, 10);
            reorderChild(forceps2, 10);
            woundLayers[1]->setVisible(true);
            woundLayers[0]->setVisible(true);
            stitchStrip->setVisible(true);
            forceps1->setRotation(-12);
            toolsComingGoing();
            forceps1->runAction(moveTo(0.5f, {-300, 530}));
            forceps2->runAction(moveTo(0.5f, {-300, 464}));
            forceps2->setRotation(15);
            stitchingMachine->setVisible(true);
            stitchingMachine->runAction(moveTo(0.5f, {126, 284}));
            // The pointer stays hidden, so the forceps take no more taps.
            break;
        default:
            break;
    }
}

// --- the stitches --------------------------------------------------------------------------------

// Checked on every move, so a finger that slides onto the machine picks it up on the way.
void closeWoundScene::stichingmachineistouched(Vec2 point) {
    if (!stitchingMachine->isVisible() || !stitchingMachine->boundingBox().containsPoint(point))
        return;
    // The machine is centred on the finger, and the needle is placed above it by 0.415 of the
    // machine's height. With an image 200 high, the needle's anchor would sit 83 above the finger.
    stitchingMachine->setPosition(point);
    needle->setPosition(point.x, point.y + 0.415f * stitchingMachine->contentSize().height);
    if (stitchStrip->opacity() != 255) return;
    needle->setVisible(true);

    // Only the next point in order takes a stitch.
    if (stitchIndex >= static_cast<int>(stitchPoints.size()) ||
        !needle->boundingBox().containsPoint(stitchPoints[stitchIndex]))
        return;
    // At most one stitch is laid per move event. A finger that jumps past a point has to come back
    // to it, because the later points are not tested until this one is done.
    needle->runAction(seq(rotateBy(0.5f, -360), call([](Node* n) { SetNidelRotation(n); })));
    audio().playEffect("sounds/stitch.wav", false);
    ++stitchIndex;
    // Built after the increment, so frame numbers start at 1: the first stitch shows f1.png and
    // the tenth f10.png.
    std::string frame = numbered("f%d.png", stitchIndex);
    if (stitchIndex == static_cast<int>(stitchPoints.size())) {
        stitchingMachine->setVisible(false);
        needle->setVisible(false);
        cottonClean->setVisible(true);
        cottonClean->runAction(pulse(0.8f, 1.0f, 0.7f));
    }
    // Each stitch shows more of the wound mark, fully from the sixth on.
    woundMark->setOpacity(static_cast<uint8_t>(std::min(255, woundMark->opacity() + 50)));
    stitchStrip->setVisible(true);
    stitchStrip->setDisplayFrameWithName(frame);
}

// --- the cotton ball -----------------------------------------------------------------------------

void closeWoundScene::rubWound(Vec2 p) {
    // Both balls follow the finger so that one can fade into the other on the same spot. Positions
    // are updated even away from the wound, but only moves that overlap the mark clean it.
    cottonClean->setPosition(p);
    cottonUsed->setPosition(p);
    if (!cottonClean->boundingBox().intersectsRect(woundMark->boundingBox())) return;
    if (woundMark->opacity() == 0) {
        cleaningDone();
        return;
    }
    // The mark starts at 255, which is 85 steps of 3, so it lands exactly on 0. The two balls
    // reach 255 and 0 on that same move, and the next move over the mark calls cleaningDone.
    woundMark->setOpacity(woundMark->opacity() - 3);
    if (cottonUsed->opacity() != 255) cottonUsed->setOpacity(cottonUsed->opacity() + 3);
    if (cottonClean->opacity() != 0) cottonClean->setOpacity(cottonClean->opacity() - 3);
}

// Setting kCleaned first stops further moves from reaching rubWound, which would otherwise drag
// the used ball back from its way out.
void closeWoundScene::cleaningDone() {
    cottonClean->setTag(kCleaned);
    woundMark->setOpacity(0);
    cottonClean->setOpacity(0);
    cottonUsed->setOpacity(255);
    cottonUsed->runAction(moveTo(0.5f, {800, 400}));
    toolsComingGoing();
    audio().playEffect("sounds/sparkle.wav", false);
    rainbow->resetSystem();
    nextButton->runAction(fadeIn(0.7f));
    nextButton->runAction(pulse(0.8f, 1.0f, 0.7f));
}

}  // namespace tandrimo
