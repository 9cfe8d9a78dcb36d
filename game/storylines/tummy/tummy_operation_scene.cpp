/*
 * Leads the player through the operation as a fixed chain of steps, each opened by a button and
 * closed by a finished drag. The order is pouring and rubbing, drawing the line, cutting in four
 * strokes, clearing the blood, and a last tap that opens the skin and leads to the hub.
 * onTouchesBegan starts a step and marks a tool as held with tag 1, onTouchesMoved does the work
 * while the tag is set, and onTouchesEnded clears the tag and, for the pen, cutter and clearing
 * tool, brings up the next button if the work is complete. Short timers arm the later strokes and
 * the last tap.
 */
#include "game/storylines/tummy/tummy_operation_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/progress.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {}  // namespace

bool TummyOperationScene::setUp() {
    host::showChartBoostInterstital("mid");
    // All five flags start true although the buttons share one place and just buttonA is showing.
    // The flags alone therefore do not tell which step is due.
    buttonAEnabled = button1Enabled = button5Enabled = button2aEnabled = button6Enabled = true;
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("sounds/knee surgery background.wav", true);

    tummy = add(sprite("tummyoperationscene/tool/tummy.png").at(0.5f * w, 0.5f * h).opacity(255));
    buttonA = add(sprite("tummyoperationscene/button/a.png").at(323.63f, 63.01f));
    button1 = add(sprite("tummyoperationscene/button/1.png").at(323.63f, 63.01f).hidden());
    button5 = add(sprite("tummyoperationscene/button/5.png").at(323.63f, 63.01f).hidden());
    button2a = add(sprite("tummyoperationscene/button/2a.png").at(323.63f, 63.01f).hidden());
    button6 = add(sprite("tummyoperationscene/button/6.png").at(323.63f, 63.01f).hidden());
    for (Sprite* button : {buttonA, button1, button5, button2a, button6})
        button->runAction(pulse(1.2f, 1.0f, 1));

    drop = add(sprite("tummyoperationscene/tool/drop.png").at(440, 442).opacity(0));
    pouringTool = add(sprite("tummyoperationscene/tool/tool.png").at(344, -140));
    hand = add(sprite("tummyoperationscene/xrayscene_hand.png").at(344, -140).z(2).opacity(0));
    // The move of zero seconds jumps back to the start, so the hand sweeps one way, from x 216 to
    // 486 in a second, over and over. The loop already runs while the hand is fully transparent.
    hand->runAction(forever(seq(moveTo(0, {216, 469}), moveTo(1, {486, 469}))));
    // The patch is transparent rather than hidden, because its opacity doubles as the progress of
    // the rubbing.
    rubPatch = add(sprite("tummyoperationscene/tool/4.png").at(311, 430).opacity(0));
    markerLine = add(sprite("tummyoperationscene/tool/marker-line.png").at(317, 438).opacity(0));
    // The small copy added to the pen is a hit area: it stays hidden, moves with its parent, and
    // tipOn uses its box. The cutter and the clearing tool get one in the same way.
    markerPen = add(sprite("tummyoperationscene/tool/5.png").at(440, 442).hidden());
    penTip =
        markerPen->add(sprite("tummyoperationscene/tool/5.png").at(20, 17).scale(0.2f).hidden());

    cut1 = add(sprite("tummyoperationscene/tool/cut/1.png").at(318, 423).hidden());
    cut2 = add(sprite("tummyoperationscene/tool/cut/2.png").at(318, 408).hidden());
    cut3 = add(sprite("tummyoperationscene/tool/cut/3.png").at(318, 357).hidden());
    cut4 = add(sprite("tummyoperationscene/tool/cut/4.png").at(318, 443).hidden());
    cutter = add(sprite("tummyoperationscene/tool/3.png").at(440, 442).hidden());
    cutterTip =
        cutter->add(sprite("tummyoperationscene/tool/3.png").at(17, 282).scale(0.4f).hidden());

    // Place and vertical stretch of one blood spot. The second entry, with 0.5, is drawn at half
    // height; the stretch does not change where the clearing tool has to go, since tipOn looks at
    // the position alone.
    struct Drop {
        Vec2 at;
        float scaleY;
    };
    const Drop drops[10] = {
        {{348.41f, 341.33f}, 1.0f}, {{268.41f, 335.33f}, 0.5f}, {{388.41f, 382.33f}, 1.0f},
        {{288.41f, 399.33f}, 1.2f}, {{350.41f, 427.33f}, 1.0f}, {{302.41f, 473.33f}, 0.7f},
        {{265.41f, 469.33f}, 1.0f}, {{330.41f, 519.33f}, 1.0f}, {{293.41f, 548.33f}, 1.0f},
        {{323.41f, 409.33f}, 1.0f},
    };
    // The spots start transparent and fade in when the cutter leaves. bloodList holds those still
    // to be cleared, so an empty list means that step is done.
    for (int i = 0; i < 10; ++i) {
        bloodList.push_back(add(sprite("tummyoperationscene/blood/2.png")
                                    .at(drops[i].at)
                                    .scale(1.0f, drops[i].scaleY)
                                    .tag(i + 1)
                                    .opacity(0)));
    }

    clearingTool = add(sprite("tummyoperationscene/tool/1.png").at(440, 442).hidden());
    stain = clearingTool->add(sprite("tummyoperationscene/blood/4.png").at(63, 173).hidden());
    clearingTip = clearingTool->add(
        sprite("tummyoperationscene/tool/1.png").at(63, 290).scale(0.3f).hidden());

    // The wound lies under the closed skin picture, having been added before it. Both stay hidden
    // until button6 is pressed.
    openWound = add(sprite("tummyoperationscene/second/6.png").at(0.5f * w, 0.5f * h).hidden());
    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "tummyoperationscene/second/animation.plist");
    skinOpening = add(spriteFrame("w1.png").at(0.5f * w, 0.5f * h).hidden());
    return true;
}

// --- callbacks -----------------------------------------------------------------------------------

void TummyOperationScene::playtoolsound() {
    audio().playEffect("sounds/ToolsComingGoing.mp3", false);
}
void TummyOperationScene::flagCut2() {
    cutStep2 = true;
}
void TummyOperationScene::flagCut3() {
    cutStep3 = true;
}
void TummyOperationScene::flagCut4() {
    cutStep4 = true;
}
void TummyOperationScene::flagcutAnimation() {
    finalTapArmed = true;
}
void TummyOperationScene::showGerm() {
    routes::tummyToTargetShow();
}

// The scene's timers run on the hidden first cut mark, which lives as long as the scene.
void TummyOperationScene::after(float seconds, std::function<void()> then) {
    // Several waits can run on the mark at once, such as the two tool sounds at 0.1 s and 2.7 s.
    // Calling stopAllActions on cut1 would drop those still pending and leave a stroke unarmed.
    cut1->runAction(seq(delay(seconds), call(std::move(then))));
}

// Tells whether the target's position lies inside the tip's box. tip has to be a child of tool,
// because its box is in the tool's coordinates; the target's position is therefore taken to world
// space and then into the tool's space. The target's size, visibility and opacity play no part.
bool TummyOperationScene::tipOn(const Node* tool, const Node* tip, const Node* target) {
    Vec2 world = target->parent()->convertToWorldSpace(target->position());
    return tip->boundingBox().containsPoint(tool->convertToNodeSpace(world));
}

// --- touches -------------------------------------------------------------------------------------

void TummyOperationScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);

    if (pressed(buttonA, buttonAEnabled, p)) {
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        // Rubbing is allowed from the tap on, not from the moment the drop appears, so
        // onTouchesMoved has to cope with a drop that is still fading in.
        rubArmed = true;
        buttonA->setVisible(false);
        buttonAEnabled = false;
        after(0.1f, [this] { playtoolsound(); });
        // These actions all start now, each with its delay counted from the tap: up by 1 s,
        // tilting from 1.1 to 2.1 s, the drop appearing from 2 to 3 s, the tool leaving from 2.5
        // to 3 s, the hand showing at 2.6 s. The two moves of the tool must not overlap, so a
        // change to one time means checking the others.
        pouringTool->runAction(moveTo(1, {344, 469}));
        pouringTool->runAction(seq(delay(1.1f), rotateTo(1, 45)));
        drop->runAction(seq(delay(2), fadeIn(1)));
        pouringTool->runAction(seq(delay(2.5f), moveTo(0.5f, {760, 469})));
        hand->runAction(seq(delay(2.6f), fadeIn(0)));
        after(2.7f, [this] { playtoolsound(); });
    }
    if (rubArmed && rubPatch->boundingBox().containsPoint(p)) {
        hand->setVisible(false);
        // A second finger on the patch must not leave the first one's loop playing for good.
        if (rubPatch->tag() == 1) audio().stopEffect(static_cast<unsigned>(rubsound));
        rubPatch->setTag(1);
        // The sound loops, so its handle is kept for onTouchesEnded to stop it.
        rubsound = static_cast<int>(audio().playEffect("sounds/rubsound.mp3", true));
    }
    if (pressed(button1, button1Enabled, p)) {
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        // The sideways sweep repeats forever and has to be stopped first, or two loops would move
        // the hand at the same time. The new one runs down from y 500 to 301.
        hand->stopAllActions();
        hand->setVisible(true);
        hand->runAction(forever(seq(moveTo(0, {316, 500}), moveTo(1, {316, 301}))));
        button1->setVisible(false);
        button1Enabled = false;
        markerPen->setVisible(true);
        penActive = true;
        penDrawing = true;
    }
    if (penActive && markerPen->isVisible() && markerPen->boundingBox().containsPoint(p)) {
        hand->setVisible(false);
        markerPen->setTag(1);
    }
    if (pressed(button5, button5Enabled, p)) {
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        button5Enabled = false;
        button5->setVisible(false);
        cutter->setVisible(true);
        cutterActive = true;
        // Arms the first stroke alone; each later one is armed by the stroke before it.
        cutStep1 = true;
    }
    if (cutterActive && cutter->isVisible() && cutter->boundingBox().containsPoint(p))
        cutter->setTag(1);
    if (pressed(button2a, button2aEnabled, p)) {
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        button2aEnabled = false;
        button2a->setVisible(false);
        clearingTool->setVisible(true);
        clearingActive = true;
    }
    if (clearingActive && clearingTool->isVisible() && clearingTool->boundingBox().containsPoint(p))
        clearingTool->setTag(1);
    if (pressed(button6, button6Enabled, p)) {
        audio().playEffect("sounds/btn_clicksound.mp3", false);
        hand->setFlippedX(true);
        reorderChild(hand, 2);
        // The loop begins with a one-second move to where the hand already is, so it rests at x
        // 100 at first. After the jump to x 400 it sweeps left each second.
        hand->stopAllActions();
        hand->setVisible(true);
        hand->setOpacity(255);
        hand->setPosition(100, 600);
        hand->runAction(forever(seq(moveTo(1, {100, 600}), moveTo(0, {400, 600}))));
        button6Enabled = false;
        button6->setVisible(false);
        skinOpening->setVisible(true);
        // The last tap is armed 0.4 s later because this same touch still reaches the
        // finalTapArmed check below. Armed here, it could open the skin at once if it fell within
        // that picture's box.
        after(0.4f, [this] { flagcutAnimation(); });
        openWound->setVisible(true);
    }
    if (finalTapArmed && skinOpening->boundingBox().containsPoint(p)) {
        hand->setVisible(false);
        // Cleared at once so that more taps cannot restart the animation or queue a second change
        // of scene.
        finalTapArmed = false;
        audio().playEffect("sounds/skinopensound.mp3", false);
        skinOpening->runAction(Animation("w%d.png", 5, 1));
        // Five frames of 1 s each take 5 s, so the scene changes a second after the skin is open.
        after(6, [this] { showGerm(); });
    }
}

void TummyOperationScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);

    // Rubbing counts move events, not distance: 85 of them bring the patch up to full.
    if (rubPatch->tag() == 1) {
        // This check comes before the increase below, so the 85th move fills the patch and the
        // 86th shows the button. Clearing rubArmed makes that happen once and ends further
        // rubbing.
        if (rubArmed && rubPatch->opacity() == 255) {
            rubArmed = false;
            button1->setVisible(true);
        }
        if (rubPatch->opacity() != 255) {
            // Steps of 3 from 0 land exactly on 255, which the checks for a full patch rely on.
            // Steps of 4 would go from 252 to 256, wrap to 0 and never match.
            rubPatch->setOpacity(static_cast<uint8_t>(rubPatch->opacity() + 3));
            // Rubbed before it was poured, the drop stays clear rather than wrapping round to
            // nearly opaque.
            uint8_t left = drop->opacity();
            drop->setOpacity(static_cast<uint8_t>(left >= 3 ? left - 3 : 0));
            // A quick rub can be done before the drop has finished fading in: once the patch
            // is full the drop is rubbed in, whatever it was still about to do.
            if (rubPatch->opacity() == 255) {
                drop->stopAllActions();
                drop->setOpacity(0);
            }
        }
    }

    if (markerPen->tag() == 1) {
        markerPen->setPosition(p);
        // Touching the line's position once is enough: the whole line then fades in by itself over
        // 3 s. penDrawing goes false so that later moves do not start the fade again.
        if (penDrawing && tipOn(markerPen, penTip, markerLine)) {
            markerLine->runAction(fadeIn(3));
            penDrawing = false;
        }
    }

    if (cutter->tag() == 1) {
        cutter->setPosition(p);
        // The first two strokes both aim at the second mark.
        if (cutStep1 && tipOn(cutter, cutterTip, cut2)) {
            audio().playEffect("sounds/cutsound.mp3", false);
            // The drawn line gives way to the first cut.
            markerLine->setVisible(false);
            cut1->setVisible(true);
            cutStep1 = false;
            // The wait keeps the next check, which aims at the same mark, from passing in this
            // call. If the tip stays there, the first move after 0.1 s makes the second stroke.
            after(0.1f, [this] { flagCut2(); });
        }
        if (cutStep2 && tipOn(cutter, cutterTip, cut2)) {
            audio().playEffect("sounds/cutsound.mp3", false);
            cut2->setVisible(true);
            cutStep2 = false;
            after(0.1f, [this] { flagCut3(); });
        }
        if (cutStep3 && tipOn(cutter, cutterTip, cut3)) {
            audio().playEffect("sounds/cutsound.mp3", false);
            cut3->setVisible(true);
            cutStep3 = false;
            after(0.1f, [this] { flagCut4(); });
        }
        if (cutStep4 && tipOn(cutter, cutterTip, cut4)) {
            audio().playEffect("sounds/cutsound.mp3", false);
            // One picture of the finished cut takes the place of the three partial ones, and
            // cutDone lets onTouchesEnded close the step.
            cut1->setVisible(false);
            cut2->setVisible(false);
            cut3->setVisible(false);
            cut4->setVisible(true);
            cutStep4 = false;
            cutDone = true;
        }
    }

    if (clearingTool->tag() == 1) {
        clearingTool->setPosition(p);
        // The index moves on just when a spot is missed. After an erase the next spot slides into
        // the same index: with index 3 removed, the old number 4 is now number 3 and is tested
        // next. One move can thus clear several spots.
        for (size_t i = 0; i < bloodList.size();) {
            Sprite* blood = bloodList[i];
            if (!tipOn(clearingTool, clearingTip, blood)) {
                ++i;
                continue;
            }
            stain->setVisible(true);
            // Erasing drops the pointer from the list while the sprite stays in the scene, so it
            // can still fade out below. It also keeps a spot from being cleared twice.
            bloodList.erase(bloodList.begin() + static_cast<std::ptrdiff_t>(i));
            audio().playEffect("sounds/boviesound.mp3", false);
            blood->runAction(fadeOut(0.5f));
        }
    }
}

void TummyOperationScene::onTouchesEnded(TouchSet touches) {
    if (clearingTool->tag() == 1) {
        // The tool is let go whatever the progress; if spots remain it stays where it was dropped
        // and can be picked up again.
        clearingTool->setTag(0);
        if (bloodList.empty()) {
            clearingActive = false;
            clearingTool->runAction(moveTo(0.5f, {-150, clearingTool->positionY()}));
            playtoolsound();
            button6Enabled = true;
            button6->setVisible(true);
        }
    }
    if (cutter->tag() == 1) {
        cutter->setTag(0);
        // Between two strokes no stroke is armed for a tenth of a second; only a whole cut
        // sends the cutter away.
        if (!cutStep1 && !cutStep2 && !cutStep3 && !cutStep4 && cutDone) {
            button2aEnabled = true;
            button2a->setVisible(true);
            cutterActive = false;
            cutter->runAction(moveTo(0.5f, {-150, cutter->positionY()}));
            playtoolsound();
            // No spot has been cleared yet, as the clearing tool first appears with button2a, so
            // all ten fade in.
            for (Sprite* blood : bloodList) blood->runAction(fadeIn(0.5f));
        }
    }
    if (markerPen->tag() == 1) {
        markerPen->setTag(0);
        // Full opacity comes only when the 3 s fade has ended. A finger lifted after 2 s leaves
        // the pen in place, and it has to be picked up and let go once more to bring the next
        // button.
        if (markerLine->opacity() == 255) {
            penActive = false;
            markerPen->runAction(moveTo(0.5f, {-150, markerLine->positionY()}));
            playtoolsound();
            button5Enabled = true;
            button5->setVisible(true);
        }
    }
    if (rubPatch->tag() == 1) {
        // Lifting the finger ends the rubbing sound but keeps the patch's opacity, so the next rub
        // carries on from there.
        rubPatch->setTag(0);
        audio().stopEffect(static_cast<unsigned>(rubsound));
    }
}

}  // namespace tandrimo
