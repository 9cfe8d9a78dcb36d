/*
 * Runs the leg opening as a chain of steps: a button brings a tool, the tool does its work, and a
 * timed call 2 s later opens the next step. Tag 1 on a button means it is held down, and on the
 * blade or scraper that it follows the finger. Two gates decide whether something reacts to a
 * touch: its step flag and its visibility. Several flags are true long before their turn, so
 * showing a sprite too early would open its step out of order.
 */
#include "game/storylines/bone/operation_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/progress.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool OperationScene::setUp() {
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("sounds/knee surgery background.wav", true);
    bladeStep = true;
    // Releasing button 1 sets all three to true. Until then the blade is hidden and cannot be
    // held, so dragBlade() never takes these false values for finished cuts.
    cutMarkPending = {false, false, false};
    cutLinePending = true;
    cutReady = false;
    snatcherButtonStep = false;
    // True from the start; what holds this step back is that the snatcher stays hidden until
    // button 2 is pressed.
    snatcherStep = true;
    scraperStep = false;
    bonePiecePending = {true, true, true, true};
    // Stays true for the whole scene, so button 4 is held back only by being hidden until
    // visibleButton4().
    button4Step = true;
    // Every visit shows the last button once, however many times the player comes back.
    abc = 0;

    bg = add(sprite("operationscene/bg.png").at(0.5f * w, 0.5f * h));
    leg = add(sprite("operationscene/LEG2.png").at(0.5f * w, 0.5f * h));
    woundPicture = add(sprite("operationscene/wound.png").at(423, 636));

    buttons[0] = add(sprite("operationscene/button/button1.png").at(62, 717).tag(0));
    buttons[1] = add(sprite("operationscene/button/button2.png").at(62, 717).hidden().tag(0));
    buttons[2] = add(sprite("operationscene/button/button3.png").at(62, 717).hidden().tag(0));
    buttons[3] = add(sprite("operationscene/button/4.png").at(62, 717).hidden().tag(0));

    cutMarks[0] = add(sprite("operationscene/cutter/cutter-scrap1.png").at(415, 835));
    cutMarks[1] = add(sprite("operationscene/cutter/cutter-scrap2.png").at(420, 687));
    cutMarks[2] = add(sprite("operationscene/cutter/cutter-scrap3.png").at(419, 500));
    cutLine = add(sprite("operationscene/cutter/cutter-line.png").at(408, 630).opacity(0));
    openCut = add(sprite("operationscene/cutter/cutt.png").at(411, 619).opacity(0));

    blade = add(sprite("operationscene/button/blade.png").at(313, 513).hidden().tag(0));
    // Only the tip cuts: a small copy of the blade, never shown, tested in the blade's space.
    bladeTip =
        blade->add(sprite("operationscene/button/blade.png").at(13, 179).scale(0.3f).hidden());

    // The sheet is loaded before the frames are named, by spriteFrame() below and later by
    // Animation() in openWound().
    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "operationscene/snatcher/snachersheet.plist");
    woundAnimation = add(spriteFrame("wound1.png").at(423, 636).hidden());
    bone = add(sprite("operationscene/bone/bone.png").at(428, 653).hidden());
    bonePieces[0] = add(sprite("operationscene/bone/bone-partical1.png").at(428, 657).hidden());
    bonePieces[1] = add(sprite("operationscene/bone/bone-partical2.png").at(436, 615).hidden());
    bonePieces[2] = add(sprite("operationscene/bone/bone-partical3.png").at(408, 617).hidden());
    bonePieces[3] = add(sprite("operationscene/bone/bone-partical4.png").at(392, 573).hidden());
    woundTopAnimation = add(spriteFrame("top1.png").at(423, 636).hidden());
    snatcher = add(spriteFrame("snacher1.png").at(423.33f, 367).hidden());
    boneScraper =
        add(sprite("operationscene/button/bone-scraper.png").at(330, 536).hidden().tag(0));
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void OperationScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    pressButtons(p);

    // The blade appears when button 1 is released, so it takes a fresh touch to pick it up.
    if (bladeStep && blade->isVisible() && blade->boundingBox().containsPoint(p)) blade->setTag(1);

    if (snatcherStep && snatcher->isVisible() && snatcher->boundingBox().containsPoint(p))
        openWound();

    if (scraperStep && boneScraper->isVisible() && boneScraper->boundingBox().containsPoint(p))
        boneScraper->setTag(1);
}

void OperationScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    dragBlade(p);
    dragScraper(p);
}

void OperationScene::onTouchesEnded(TouchSet touches) {
    // The touch set is not looked at: lifting any finger releases the held button and drops both
    // tools.
    releaseButtons();
    if (blade->tag() == 1) blade->setTag(0);
    if (boneScraper->tag() == 1) boneScraper->setTag(0);
}

// --- the tool buttons ----------------------------------------------------------------------------

void OperationScene::pressButtons(Vec2 p) {
    // The order must match buttons: entry i is the step flag of buttons[i]. All four buttons lie
    // at (62, 717), so visibility decides which one a touch there reaches.
    const std::array<bool, 4> live = {bladeStep, snatcherButtonStep, scraperStep, button4Step};
    for (size_t i = 0; i < buttons.size(); ++i) {
        Sprite* button = buttons[i];
        if (!live[i] || !button->isVisible() || !button->boundingBox().containsPoint(p)) continue;
        audio().playEffect("sounds/btn_clicksound.wav", false);
        button->setTag(1);
        button->setScale(1.2f);
        // These two tools appear on the press already, which is why releaseButtons() has no case
        // for button 2. The blade waits for the release.
        if (i == 1) snatcher->setVisible(true);
        if (i == 2) boneScraper->setVisible(true);
    }
}

// A press ends on any release, wherever the finger is by then.
void OperationScene::releaseButtons() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        Sprite* button = buttons[i];
        if (button->tag() != 1) continue;
        button->setTag(0);
        button->setScale(1.0f);
        // Hiding makes a button work once: bladeStep, for one, is still true after button 1 is
        // released, and only the hidden sprite stops a second press.
        button->setVisible(false);
        switch (i) {
            case 0:
                blade->setVisible(true);
                cutMarkPending = {true, true, true};
                break;
            case 2:
                boneScraper->setVisible(true);
                break;
            case 3:
                routes::operationToSurgery();
                break;
            default:
                break;
        }
    }
}

// --- the blade -----------------------------------------------------------------------------------

void OperationScene::dragBlade(Vec2 p) {
    if (blade->tag() != 1 || !bladeStep) return;
    blade->setPosition(p);

    for (size_t i = 0; i < cutMarks.size(); ++i) {
        if (!cutMarkPending[i]) continue;
        // The tip is a child of the blade, so its box is in the blade's space and the mark has to
        // be brought there too. Only the mark's position counts, not the size of its picture.
        Vec2 mark = blade->convertToNodeSpace(cutMarks[i]->position());
        if (!bladeTip->boundingBox().containsPoint(mark)) continue;
        // The first mark falls further; the other two fall from the lowest mark's place.
        Vec2 target = i == 0 ? Vec2(cutMarks[0]->positionX(), cutMarks[0]->positionY() - 880)
                             : Vec2(cutMarks[2]->positionX(), cutMarks[2]->positionY() - 800);
        // The first mark ends at y 835 - 880 = -45 and the lowest at 500 - 800 = -300, both off
        // the screen. If the lowest is already falling when the middle one is cut, the middle
        // one's target lies lower still.
        cutMarks[i]->setScale(0.1f);
        cutMarks[i]->runAction(moveTo(3, target));
        cutMarkPending[i] = false;
    }

    bool allCut = !cutMarkPending[0] && !cutMarkPending[1] && !cutMarkPending[2];
    if (cutLinePending && allCut) {
        cutLine->runAction(fadeIn(1));
        cutLinePending = false;
        runAction(seq(delay(2), call([this] { flagCut(); })));
    }

    // flagCut() only sets the flag, so the cut opens on the first move of the held blade after the
    // 2 s wait. Clearing it here keeps later moves from starting the fades again.
    if (cutReady) {
        cutLine->runAction(fadeOut(2));
        openCut->runAction(fadeIn(2));
        cutReady = false;
        runAction(seq(delay(2), call([this] { flagButton2(); })));
    }
}

void OperationScene::flagCut() {
    cutReady = true;
}

void OperationScene::flagButton2() {
    // Ends dragging before the blade slides away; otherwise the next move would put it back under
    // the finger.
    bladeStep = false;
    setTouchEnabled(true);
    blade->runAction(moveTo(0.3f, {-200, blade->positionY()}));
    buttons[1]->setVisible(true);
    snatcherButtonStep = true;
    audio().playEffect("sounds/ToolsComingGoing.mp3", false);
}

// --- the skin opener -----------------------------------------------------------------------------

void OperationScene::openWound() {
    audio().playEffect("sounds/skin opener.wav", false);
    for (Sprite* piece : bonePieces) piece->setVisible(true);
    bone->setVisible(true);
    woundPicture->setVisible(false);
    woundAnimation->setVisible(true);
    woundTopAnimation->setVisible(true);
    // The longest of these animations takes 3 x 0.3 = 0.9 s, so the wound is fully open well
    // before the scraper's button appears after 2 s.
    snatcher->runAction(Animation("snacher%d.png", 3, 0.3f));
    woundAnimation->runAction(Animation("wound%d.png", 3, 0.3f));
    woundTopAnimation->runAction(Animation("top%d.png", 2, 0.3f));
    // Keeps a second touch on the snatcher, which stays visible, from replaying the opening.
    snatcherStep = false;
    runAction(seq(delay(2), call([this] { flagButton3(); })));
}

void OperationScene::flagButton3() {
    scraperStep = true;
    buttons[2]->setVisible(true);
}

// --- the bone scraper ----------------------------------------------------------------------------

void OperationScene::dragScraper(Vec2 p) {
    if (boneScraper->tag() != 1) return;
    // Once the last piece is gone the scraper no longer follows the finger, even while still held,
    // so nothing pulls it back during its slide in visibleButton4().
    if (scraperStep) boneScraper->setPosition(p);

    for (size_t i = 0; i < bonePieces.size(); ++i) {
        Sprite* piece = bonePieces[i];
        if (!bonePiecePending[i] ||
            !boneScraper->boundingBox().intersectsRect(piece->boundingBox()))
            continue;
        audio().playEffect("sounds/boneparticlesound.wav", false);
        // Every piece falls to the first piece's x, 428, and to y -100, off the screen. The first
        // piece moves straight down, so that x is the same whichever order they are taken in. One
        // move can take several pieces if the scraper's box touches them all.
        piece->runAction(moveTo(2, {bonePieces[0]->positionX(), -100}));
        bonePiecePending[i] = false;
    }

    for (bool pending : bonePiecePending)
        if (pending) return;
    scraperStep = false;
    // The moves after the last piece all land here; only the first may bring the last button.
    if (abc == 0) {
        abc = 1;
        runAction(seq(delay(2), call([this] { visibleButton4(); })));
    }
}

void OperationScene::visibleButton4() {
    buttons[3]->setVisible(true);
    audio().playEffect("sounds/ToolsComingGoing.mp3", false);
    boneScraper->runAction(moveTo(2, {-100, boneScraper->positionY()}));
}

}  // namespace tandrimo
