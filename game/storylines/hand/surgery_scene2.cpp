/*
 * Plays a chain of steps in which each sets off the next, from a touch or from the callback at the
 * end of an action. The start of a touch tags a tool or bone as held, moves do the work on
 * whatever is held, and the end of a touch matters only to the bones. Progress lives in the
 * sprites: tag, visibility and opacity decide what can still be used, so changing one of them for
 * looks can also change what the player can do.
 */
#include "game/storylines/hand/surgery_scene2.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {
void buttonClick() {
    audio().playEffect("sounds/btn_click.mp3", false);
}

// Where each tray bone lies in the tray, at what scale, and how its piece settles into the wound.
struct BoneSetting {
    // In the tray's own space, because the tray bones are its children; start and end are in the
    // scene's space, where the wound pieces live.
    Vec2 inTray;
    float trayScale;
    Vec2 start, end;
};
// The index is shared with trayBones and woundBonePieces. A set piece slides a short way home: the
// first goes from x 176.695 to 196.695 and from y 410.148 to 430.148, 20 units each way.
constexpr std::array<BoneSetting, 3> kBones{{
    {{428.69592f, 206.1489f}, 0.4f, {176.695f, 410.148f}, {196.695f, 430.148f}},
    {{290.69592f, 210.14902f}, 0.4f, {399.695f, 408.148f}, {382.695f, 428.148f}},
    {{174.69592f, 212.1488f}, 0.6f, {280.695f, 368.148f}, {296.695f, 388.148f}},
}};
}  // namespace

bool SurgeryScene2::setUp() {
    host::showChartBoostInterstital("mid");

    bg = add(sprite("surgery/hand 1/bg.png"));
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);
    woundInside = add(sprite("surgery/hand 2/inside-3.png").at(316.69592f, 322.149f));
    bone = add(sprite("surgery/hand 2/bone/bone.png").at(292.69592f, 524.1489f));
    // These positions are the drop targets that carryBones aims for while the pieces are still
    // hidden. Once set, a piece takes its place from kBones, so moving one here changes where a
    // bone must be dropped, not where it ends up.
    woundBonePieces = {
        add(sprite("surgery/hand 2/bone/2.png").at(220.69592f, 464.149f).hidden().scale(0.4f)),
        add(sprite("surgery/hand 2/bone/1.png").at(386.69592f, 484.1488f).hidden().scale(0.4f)),
        add(sprite("surgery/hand 2/bone/3.png").at(292.69592f, 430.14865f).hidden().scale(0.4f)),
    };
    blood =
        add(sprite("surgery/hand 2/blood.png").at(268.69592f, 404.14893f).scale(0.9f).opacity(0));
    // The anchors decide how the flaps fold when openWound scales their height to 0: this one
    // shrinks towards y 82 and the left one towards y 704, so the wound opens between them.
    skinFlapRight =
        add(sprite("surgery/hand 2/inside-1.png").anchor(1, 0.08f).at(618.6959f, 82.148926f));
    skinFlapLeft =
        add(sprite("surgery/hand 2/inside-2.png").anchor(0.08f, 1).at(56.695923f, 704.1489f));
    wrist = add(sprite("surgery/hand 2/wrist.png").at(320.69592f, 480.1489f));
    snatcher1 = add(sprite("surgery/hand 1/snascher-1.png").at(10, 400).rotation(17).scale(1.5f));
    snatcher2 = add(sprite("surgery/hand 1/snascher-2.png").at(12, 352).rotation(-10).scale(1.5f));
    pickerButton = add(sprite("surgery/hand 1/picker.png").at(66, 120).scale(0.6f));
    pickerButton->runAction(pulse(0.4f, 0.6f, 0.7f));
    pickerTop = add(sprite("surgery/hand 2/picker.png").at(306.69592f, 1300).scale(0.9f).hidden());
    pickerBottom = add(
        sprite("surgery/hand 2/picker.png").flippedY().at(306.69592f, -300).scale(0.9f).hidden());
    cleanCotton =
        add(sprite("surgery/cotton-ball-clean.png").at(-100, 120).z(1).hidden().tag(kWaiting));
    usedCotton = add(sprite("surgery/cotton-ball-clean 2.png").at(66, 120).opacity(0));
    spray = add(sprite("checkup/spray.png").at(-100, 139).z(3).hidden().tag(kWaiting));
    sprayMist = spray->add(sprite("checkup/spray-particle.png")
                               .at(146.22882f, 198.8726f)
                               .scale(0.7f)
                               .rotation(10)
                               .opacity(0));
    handPointer = add(sprite("chracter.png").at(116, 520).z(2).hidden());
    nextButton = add(sprite("selection/next.png").at(577.939f, 775.9984f).z(6).opacity(0));

    tray = add(
        sprite("surgery/hand 2/tray.png").at(-352.69592f, -3.851288f).scale(1.5f, 1.1f).hidden());
    // The same order as woundBonePieces: 2, 1, 3. Changing one list alone would make a tray bone
    // turn into another bone when it is set.
    const std::array<const char*, 3> trayBoneImages = {
        "surgery/hand 2/bone/2.png", "surgery/hand 2/bone/1.png", "surgery/hand 2/bone/3.png"};
    for (size_t i = 0; i < trayBones.size(); ++i)
        trayBones[i] = tray->add(
            sprite(trayBoneImages[i]).at(kBones[i].inTray).scale(kBones[i].trayScale).tag(kInTray));

    bonePlaced = {false, false, false};
    nextTapCount = 0;
    // Prepared as in every scene that celebrates, but this one never sets it off.
    showParticle1(this);
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void SurgeryScene2::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);

    // Only a fully faded-in button reacts, and a tap makes it transparent at once, so one showing
    // gives one tap. After the first tap it is back in about 5.7 seconds: closeWound waits 5, and
    // the fade takes 0.7.
    if (nextButton->opacity() == 255 && nextButton->boundingBox().containsPoint(p)) {
        buttonClick();
        ++nextTapCount;
        nextButton->setOpacity(0);
        if (nextTapCount == 1)
            closeWound();
        else
            routes::surgery2ToCloseWound();
    }

    if (pickerButton->isVisible() && pickerButton->boundingBox().containsPoint(p)) openWound();

    // A spray tagged kDone must not be picked up again: stopping its actions would cut off the
    // sweeps and the callback at their end that brings in the cotton.
    if (spray->isVisible() && spray->tag() != kDone && spray->boundingBox().containsPoint(p)) {
        buttonClick();
        spray->setTag(kHeld);
        spray->stopAllActions();
        spray->setScale(1.3f);
        showHandPointer();
    }

    if (cleanCotton->opacity() == 255 && cleanCotton->tag() != kDone &&
        cleanCotton->boundingBox().containsPoint(p)) {
        buttonClick();
        cleanCotton->setTag(kHeld);
        cleanCotton->stopAllActions();
        showHandPointer();
    }

    // The bones' boxes are in the tray's space, so the touch has to be brought there before the
    // test.
    Vec2 inTray = tray->convertToNodeSpace(p);
    for (Sprite* trayBone : trayBones) {
        if (!trayBone->isVisible() || trayBone->tag() != kInTray ||
            !trayBone->boundingBox().containsPoint(inTray))
            continue;
        buttonClick();
        trayBone->setTag(kCarried);
        // A bone picked up again on its way back to the tray must not be pulled away from the
        // finger by the rest of that move.
        trayBone->stopAllActions();
        trayBone->setScale(0.7f);
    }
}

void SurgeryScene2::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    sprayBlood(p);
    wipe(p);
    carryBones(p);
}

// A bone let go before it is set goes back to its place in the tray. The spray and the cotton
// stay in the hand.
void SurgeryScene2::onTouchesEnded(TouchSet touches) {
    for (size_t i = 0; i < trayBones.size(); ++i) {
        Sprite* trayBone = trayBones[i];
        if (bonePlaced[i] || trayBone->tag() != kCarried) continue;
        // carryBones moved the anchor to (0.8, 0.1); without the reset the bone would come to rest
        // beside its place, not on it.
        trayBone->setAnchorPoint({0.5f, 0.5f});
        trayBone->setTag(kInTray);
        trayBone->setScale(kBones[i].trayScale);
        toolsComingGoing();
        trayBone->runAction(moveTo(0.5f, kBones[i].inTray));
    }
}

void SurgeryScene2::showHandPointer() {
    // Touching a held tool again would otherwise start a second endless move on top of the first.
    if (handPointer->isVisible()) return;
    handPointer->setVisible(true);
    handPointer->setRotation(45);
    handPointer->setFlippedX(true);
    handPointer->setPosition(382, 282);
    handPointer->runAction(forever(seq(moveTo(0.5f, {242, 394}), moveTo(0.5f, {382, 282}))));
}

void SurgeryScene2::hideHandPointer() {
    handPointer->stopAllActions();
    handPointer->setVisible(false);
}

// --- step 1: opening the wound -------------------------------------------------------------------

void SurgeryScene2::openWound() {
    // All the actions start together and the delays set their order. The pickers arrive after 1
    // second; at 1.5 they draw back and the flaps begin to fold, done at 2.5. The snatchers leave
    // from 3.5 to 4, the spray comes at 4, and the blood wells up until 5.5.
    buttonClick();
    pickerButton->setVisible(false);
    pickerTop->setVisible(true);
    pickerBottom->setVisible(true);
    toolsComingGoing();

    // Each picker half closes on its flap, then pulls back while the flaps fold away.
    pickerBottom->runAction(moveTo(1, {306.69592f, 144.149f}));
    pickerBottom->runAction(seq(delay(1.5f), moveTo(0.5f, {306.69592f, -72})));
    pickerTop->runAction(moveTo(1, {306.69592f, 704.148f}));
    pickerTop->runAction(seq(delay(1.5f), moveTo(0.5f, {306.69592f, 860})));
    skinFlapRight->runAction(seq(delay(1.5f), scaleTo(1, 1, 0)));
    skinFlapLeft->runAction(seq(delay(1.5f), scaleTo(1, 1, 0)));
    blood->runAction(seq(delay(1.5f), fadeIn(4)));
    snatcher1->runAction(seq(delay(3.5f), moveTo(0.5f, {-300, 400})));
    snatcher2->runAction(seq(delay(3.5f), moveTo(0.5f, {-300, 352})));
    runAction(seq(delay(4), call([this] { activeSpray(); })));
}

void SurgeryScene2::activeSpray() {
    spray->setVisible(true);
    toolsComingGoing();
    spray->runAction(moveTo(0.5f, {66, 139}));
    spray->runAction(pulse(0.8f, 1.0f, 0.7f));
    snatcher1->setVisible(false);
    snatcher2->setVisible(false);
    skinFlapRight->setVisible(false);
    skinFlapLeft->setVisible(false);
}

// --- step 2: the spray ---------------------------------------------------------------------------

// Held, the spray follows only moves that land on it: a quick move off it leaves it behind.
void SurgeryScene2::sprayBlood(Vec2 p) {
    if (!spray->isVisible() || spray->tag() != kHeld || !spray->boundingBox().containsPoint(p))
        return;
    spray->setPosition(p);
    // Tested after the spray has moved, and in its space, since the mist's box is measured there.
    // The blood's position point has to be inside; touching the blood's edge is not enough.
    Vec2 bloodInSpray = spray->convertToNodeSpace(blood->position());
    if (!sprayMist->boundingBox().containsPoint(bloodInSpray)) return;

    hideHandPointer();
    spray->setTag(kDone);
    // Three sweeps over the wound, each taking some of the blood, then away.
    spray->runAction(seq(rotateTo(0.5f, 45), delay(1), moveTo(0.7f, {20, 509}), delay(1),
                         call([this] { bloodAction(); }), moveTo(0.7f, {156, 499}), delay(1),
                         call([this] { bloodAction(); }), moveTo(0.7f, {280, 397}), delay(1),
                         call([this] { bloodAction(); }), rotateTo(0.5f, 0), moveTo(1, {800, 400}),
                         call([this] { activeCotton(); })));
    // Runs beside the sweeps. A puff with its pause takes 0.4 + 0.4 + 0.9 = 1.7 seconds, so the
    // fourth has faded at 0.5 + 3 x 1.7 + 0.8 = 6.4, before the spray turns back at 6.6 and the
    // cotton comes at 8.1.
    sprayMist->runAction(seq(delay(0.5f), repeat(seq(call([this] { playShowerSound(); }),
                                                     fadeIn(0.4f), fadeOut(0.4f), delay(0.9f)),
                                                 4)));
}

// The three sweeps take the blood from 255 to 225, 195 and 165. The rest is left for the cotton,
// which counts it down in wipe.
void SurgeryScene2::bloodAction() {
    if (blood->opacity() > 0) blood->setOpacity(blood->opacity() - 30);
}

void SurgeryScene2::playShowerSound() {
    audio().playEffect("sounds/shower_sound.wav", false);
}

void SurgeryScene2::activeCotton() {
    spray->setVisible(false);
    sprayMist->setVisible(false);
    cleanCotton->setVisible(true);
    toolsComingGoing();
    cleanCotton->runAction(moveTo(0.5f, {66, 120}));
    usedCotton->setPosition(66, 120);
    cleanCotton->runAction(pulse(0.8f, 1.0f, 0.7f));
}

// --- step 3: the cotton --------------------------------------------------------------------------

void SurgeryScene2::wipe(Vec2 p) {
    if (!cleanCotton->isVisible() || cleanCotton->tag() != kHeld ||
        !cleanCotton->boundingBox().containsPoint(p))
        return;
    cleanCotton->setPosition(p);
    usedCotton->setPosition(p);
    if (!cleanCotton->boundingBox().intersectsRect(blood->boundingBox())) return;

    hideHandPointer();
    // Progress is counted in moves over the blood, not in time. From 165 the blood needs 165 of
    // them; the balls change by 3 a move, so the clean one reaches 0 and the used one 255 after
    // 85. As 255 is a multiple of 3, neither oversteps its end.
    if (blood->opacity() > 0) {
        blood->setOpacity(blood->opacity() - 1);
        if (cleanCotton->opacity() > 0) cleanCotton->setOpacity(cleanCotton->opacity() - 3);
        if (usedCotton->opacity() < 255) usedCotton->setOpacity(usedCotton->opacity() + 3);
        return;
    }

    usedCotton->setOpacity(255);
    cleanCotton->setOpacity(0);
    blood->setOpacity(0);
    // Without this, each further move would run the ending again and bring the tray in once more.
    cleanCotton->setTag(kDone);
    toolsComingGoing();
    usedCotton->runAction(seq(moveTo(0.5f, {800, 300}), call([this] { trayAction(); })));
}

// --- step 4: the bones ---------------------------------------------------------------------------

void SurgeryScene2::trayAction() {
    tray->setVisible(true);
    toolsComingGoing();
    tray->runAction(moveTo(0.5f, {312, 3.851288f}));
}

void SurgeryScene2::carryBones(Vec2 p) {
    for (size_t i = 0; i < trayBones.size(); ++i) {
        Sprite* trayBone = trayBones[i];
        if (!trayBone->isVisible() || trayBone->tag() != kCarried) continue;
        // Held near its lower right end, so the finger does not hide the bone.
        trayBone->setPosition(tray->convertToNodeSpace(p));
        trayBone->setAnchorPoint({0.8f, 0.1f});

        // The target is read before the piece jumps to its start below, and goes into the tray's
        // space to match the bone's box.
        Vec2 target = tray->convertToNodeSpace(woundBonePieces[i]->position());
        if (!trayBone->boundingBox().containsPoint(target)) continue;
        trayBone->setTag(kPlaced);
        bonePlaced[i] = true;
        trayBone->setVisible(false);
        Sprite* piece = woundBonePieces[i];
        piece->setVisible(true);
        piece->setPosition(kBones[i].start);
        piece->runAction(moveTo(0.7f, kBones[i].end));
        piece->setScale(1.0f);
        audio().playEffect("sounds/bone placement.wav", false);
        toolsComingGoing();

        // Checked only when a bone has just been set, so it comes true once, with the third bone,
        // whatever the order.
        bool allSet =
            !trayBones[0]->isVisible() && !trayBones[1]->isVisible() && !trayBones[2]->isVisible();
        if (allSet) {
            nextButton->runAction(pulse(0.8f, 1.0f, 0.7f));
            zoomingMachinescalesbig();
            tray->runAction(moveTo(0.5f, {-390, -3.851288f}));
        }
    }
}

void SurgeryScene2::zoomingMachinescalesbig() {
    nextButton->runAction(fadeIn(0.7f));
}

// --- step 5: closing, and leaving ----------------------------------------------------------------

void SurgeryScene2::closeWound() {
    reorderChild(pickerBottom, 10);
    reorderChild(pickerTop, 10);
    snatcher1->setVisible(true);
    snatcher2->setVisible(true);
    toolsComingGoing();
    snatcher1->runAction(moveTo(0.5f, {10, 400}));
    snatcher2->runAction(moveTo(0.5f, {12, 352}));
    // The pickers reach the wound at 2 seconds, just after the flaps have unfolded between 1.1 and
    // 1.9, and are gone at 4. The button comes back at 5, after all of this has ended.
    pickerBottom->runAction(
        seq(delay(1), moveTo(1, {306.69592f, 144.149f}), delay(1), moveTo(1, {306.69592f, -300})));
    pickerTop->runAction(
        seq(delay(1), moveTo(1, {306.69592f, 704.148f}), delay(1), moveTo(1, {306.69592f, 1300})));
    // Undoes both openWound's folding and activeSpray's hiding; scaling alone would leave the
    // flaps unseen.
    for (Sprite* flap : {skinFlapRight, skinFlapLeft}) {
        flap->setVisible(true);
        flap->runAction(seq(delay(1.1f), scaleTo(0.8f, 1, 1)));
    }
    runAction(seq(delay(5), call([this] { nextAction(); })));
}

// nextTapCount is 1 by now, so the next tap on the button takes the leaving branch.
void SurgeryScene2::nextAction() {
    nextButton->runAction(fadeIn(0.7f));
}

}  // namespace tandrimo
