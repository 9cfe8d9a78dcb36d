/*
 * Runs four cleaning steps, each guarded by a step flag that lets a touch grab the tool and a drag
 * flag that lets moves work with it. Finishing a step clears its flags, sends the tool away and
 * opens the next step, either directly or from a callback at the end of an action. Lifting the
 * finger drops the tool but keeps the progress, which lives in sprite opacities and in the lists
 * of thorns and cut pieces. thornReady and cutReady hold back the next thorn or piece until the
 * animation of the last one is over.
 */
#include "game/storylines/hand/dirt_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {
void click() {
    audio().playEffect("sounds/click.mp3", false);
}
}  // namespace

bool DirtScene::setUp() {
    host::showChartBoostInterstital("mid");
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("sounds/knee surgery background.wav", true);

    auto* bg = add(sprite("surgery/hand 1/bg.png"));
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);
    hand = add(sprite("surgery/hand 1/hand.png").at(0.544303f * w, 0.499504f * h));
    wound = add(sprite("surgery/hand 1/wound/0.png").at(0.472428f * w, 0.520337f * h));
    dirt = add(sprite("surgery/hand 1/dirt.png").at(0.497428f * w, 0.714087f * h).opacity(255));
    bloodyWound = add(sprite("checkup/wound-1.png").at(0.469303f * w, 0.482837f * h));

    cutPieces = {
        add(sprite("surgery/hand 1/cutter/1.png").at(0.44375f * w, 0.5125f * h).tag(100)),
        add(sprite("surgery/hand 1/cutter/2.png").at(0.440625f * w, 0.504167f * h).tag(100)),
        add(sprite("surgery/hand 1/cutter/3.png").at(0.45f * w, 0.4875f * h).tag(100)),
        add(sprite("surgery/hand 1/cutter/4.png").at(0.440625f * w, 0.510417f * h).tag(100)),
        add(sprite("surgery/hand 1/cutter/5.png").at(0.440625f * w, 0.535417f * h).tag(100)),
        add(sprite("surgery/hand 1/cutter/6.png").at(0.440625f * w, 0.495833f * h).tag(100)),
    };
    thorns = {
        add(sprite("checkup/kanty.png").at(0.45625f * w, 0.51875f * h).rotation(-10).tag(100)),
        add(sprite("checkup/kanty.png").at(0.50625f * w, 0.522917f * h).rotation(14).tag(100)),
        add(sprite("checkup/kanty.png").at(0.46875f * w, 0.4875f * h).rotation(-14).tag(100)),
        add(sprite("checkup/kanty.png").at(0.428125f * w, 0.502083f * h).rotation(5).tag(100)),
        add(sprite("checkup/kanty.png").at(0.528125f * w, 0.497917f * h).rotation(15).tag(100)),
    };

    // A shared parking place beyond the left edge, from which the tools are later moved in.
    const Vec2 offLeft{-1.291178f * w, 0.455754f * h};
    cleanCotton = add(sprite("surgery/cotton-ball-clean.png").at(offLeft).opacity(255));
    blade = add(sprite("surgery/hand 1/cutter/blade.png").at(offLeft));
    // Only the tip cuts: a hidden box near the blade's point, tested in the blade's own space.
    bladeTip = blade->add(sprite("checkup/wound-1.png").at(0.041178f * w, 0.282837f * h).hidden());
    usedCotton = add(sprite("surgery/cotton-ball-clean 2.png").at(offLeft).opacity(0));
    dish = add(sprite("checkup/plate.png").at(-290, 150));
    thornPickerClosed = add(sprite("checkup/kanty-pikar-close.png").at(offLeft).hidden());
    thornPickerOpen = add(sprite("checkup/kanty-pikar-open.png").at(offLeft));
    pickerTip = thornPickerOpen->add(
        sprite("checkup/wound-1.png").at(0.178678f * w, 0.297421f * h).hidden().scale(2));
    // A child of the dish, so it travels with it and its positions are in the dish's space. This
    // one sprite plays the falling thorn for every drop.
    dishThorn = dish->add(sprite("checkup/kanty.png").at(0.534928f * w, 0.194087f * h).opacity(0));

    cleanCotton->runAction(moveTo(0.5f, {200, 300}));
    toolsComingGoing();
    // Only the first step is open at the start. The two ready flags begin true because no thorn or
    // piece is in flight yet.
    dirtStep = true;
    thornReady = true;
    cutReady = true;
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void DirtScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (cutStep && blade->boundingBox().containsPoint(p)) {
        click();
        cutDragging = true;
    }
    // The same cotton ball serves two steps, so the step flags decide whether a grab wipes the
    // dirt or the blood.
    if (dirtStep && cleanCotton->boundingBox().containsPoint(p)) {
        click();
        dirtWiping = true;
    }
    if (woundStep && cleanCotton->boundingBox().containsPoint(p)) {
        click();
        woundWiping = true;
    }
    // The open picker's box is tested even while the closed one is showing. Both are moved
    // together during a drag, so a picker that was let go with a thorn in it can be grabbed again.
    if (thornStep && thornPickerOpen->boundingBox().containsPoint(p)) {
        click();
        thornDragging = true;
        return;
    }
}

void DirtScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (dirtWiping) wipeDirt(p);
    if (thornDragging) pluckThorns(p);
    if (cutDragging) cutWound(p);
    if (woundWiping) wipeWound(p);
}

void DirtScene::onTouchesEnded(TouchSet touches) {
    // Clears every drag, whichever tool was held. The step flags stay as they are, so the same
    // tool can be picked up again.
    cutDragging = false;
    thornDragging = false;
    woundWiping = false;
    dirtWiping = false;
    // The last piece may still be flying: the blade leaves as soon as the finger lifts.
    if (cutPieces.empty()) endCutStep();
}

// --- step 1: the dirt ----------------------------------------------------------------------------

void DirtScene::wipeDirt(Vec2 p) {
    // Each move that overlaps the dirt takes 1 off its opacity, so a full 255 needs 255 such
    // moves. Moves elsewhere only carry the ball.
    cleanCotton->setPosition(p);
    if (!cleanCotton->boundingBox().intersectsRect(dirt->boundingBox())) return;
    if (dirt->opacity() > 0) dirt->setOpacity(dirt->opacity() - 1);
    if (dirt->opacity() != 0) return;

    dirtStep = false;
    dirtWiping = false;
    toolsComingGoing();
    // The picker is brought in by the callback, once the ball has finished its half second slide
    // out.
    cleanCotton->runAction(
        seq(moveTo(0.5f, {1111, cleanCotton->positionY()}), call([this] { thornPicker(); })));
}

// --- step 2: the thorns --------------------------------------------------------------------------

void DirtScene::thornPicker() {
    toolsComingGoing();
    thornPickerOpen->runAction(moveTo(0.5f, {100, 300}));
    thornStep = true;
}

// Does both halves of the job on each move: an empty picker looks for a thorn at its tip, and a
// full one looks for the dish. Whether the closed picker is visible tells if a thorn is being
// held.
void DirtScene::pluckThorns(Vec2 p) {
    thornPickerOpen->setPosition(p);
    thornPickerClosed->setPosition(p);

    // One thorn at a time: the next is free once the dish has taken this one away.
    for (auto it = thorns.begin(); thornReady && it != thorns.end(); ++it) {
        Sprite* thorn = *it;
        // The tip is a child of the open picker, so the thorn's position has to be brought into
        // that picker's space before the two can be compared.
        Vec2 local = thornPickerOpen->convertToNodeSpace(thorn->position());
        if (!pickerTip->boundingBox().containsPoint(local)) continue;
        audio().playEffect("sounds/pluck.wav", false);
        thornReady = false;
        thorn->setVisible(false);
        // The sprite stays in the scene, hidden, and only leaves the list. Erasing makes the
        // iterator invalid, so the loop has to break before it is advanced.
        thorns.erase(it);
        thornPickerOpen->setVisible(false);
        thornPickerClosed->setVisible(true);
        dish->runAction(moveTo(0.3f, {190, dish->positionY()}));
        toolsComingGoing();
        break;
    }

    Vec2 dishInPicker = thornPickerOpen->convertToNodeSpace(dish->position());
    // Closing and reopening the picker makes this run once per thorn, although the tip may stay
    // over the dish for many moves.
    if (thornPickerClosed->isVisible() && pickerTip->boundingBox().containsPoint(dishInPicker)) {
        audio().playEffect("sounds/020480566-metal-object-falling.mp3", false);
        dishThorn->runAction(seq(fadeIn(0),
                                 bezierTo(0.5f, {{0.444928f * w, 0.214087f * h},
                                                 {0.424303f * w, 0.145337f * h},
                                                 {0.400553f * w, 0.064087f * h}}),
                                 rotateTo(0.1f, 90), delay(0.6f), fadeOut(0),
                                 moveTo(0, {0.534928f * w, 0.194087f * h})));
        // The 0.6 second wait matches the 0.5 second fall plus the 0.1 second turn, so the thorn
        // has landed when the dish leaves. The dish is gone at 0.9 seconds and the thorn is hidden
        // at 1.2, ready for the next drop.
        dish->runAction(seq(delay(0.6f), moveTo(0.3f, {-1111, dish->positionY()}),
                            call([this] { thornFun(); })));
        thornPickerClosed->setVisible(false);
        thornPickerOpen->setVisible(true);
    }
}

// Called each time the dish has left. With thorns remaining it only frees the next one; after the
// last it also closes this step and opens the cutting.
void DirtScene::thornFun() {
    if (thorns.empty()) {
        thornDragging = false;
        thornStep = false;
        // Never empty again, so the pickers leave only once.
        thorns.push_back(dishThorn);
        toolsComingGoing();
        thornPickerOpen->runAction(moveTo(0.5f, {1111, thornPickerOpen->positionY()}));
        thornPickerClosed->runAction(moveTo(0.5f, {1111, thornPickerOpen->positionY()}));
        blade->runAction(seq(delay(0.5f), moveTo(0.5f, {200, 300})));
        cutStep = true;
    }
    thornReady = true;
}

// --- step 3: the cut pieces ----------------------------------------------------------------------

void DirtScene::cutWound(Vec2 p) {
    // Cuts at most one piece per flight. A piece leaves the list as soon as it is cut, while
    // cutReady stays false for the second it takes to fall, so a quick sweep cannot take several
    // pieces at once.
    blade->setPosition(p);
    for (auto it = cutPieces.begin(); cutReady && it != cutPieces.end(); ++it) {
        Sprite* piece = *it;
        Vec2 local = blade->convertToNodeSpace(piece->position());
        if (!bladeTip->boundingBox().containsPoint(local)) continue;
        audio().playEffect("sounds/cutsound.mp3", false);
        cutReady = false;
        piece->runAction(seq(bezierTo(1, {{0.444928f * w, 0.514087f * h},
                                          {0.364303f * w, 0.595337f * h},
                                          {piece->positionX(), -1111}}),
                             call([this] { nextWoundFun(); })));
        cutPieces.erase(it);
        break;
    }
}

void DirtScene::nextWoundFun() {
    cutReady = true;
}

// Reached from onTouchesEnded when the list is empty, so the step ends on the lift after the sixth
// cut and not on the cut itself. The cotton ball waits half a second to let the blade move off
// first.
void DirtScene::endCutStep() {
    cutDragging = false;
    cutStep = false;
    // Never empty again, so the blade leaves only once.
    cutPieces.push_back(dishThorn);
    toolsComingGoing();
    blade->runAction(moveTo(0.5f, {1111, thornPickerOpen->positionY()}));
    woundStep = true;
    cleanCotton->runAction(seq(delay(0.5f), moveTo(0.5f, {200, 300})));
}

// --- step 4: the blood ---------------------------------------------------------------------------

void DirtScene::wipeWound(Vec2 p) {
    // The used ball is still parked off screen at opacity 0 when this step begins. The first move
    // puts it on top of the clean one, so the two can cross-fade in place.
    cleanCotton->setPosition(p);
    usedCotton->setPosition(p);
    if (!cleanCotton->boundingBox().intersectsRect(bloodyWound->boundingBox())) return;
    if (bloodyWound->opacity() > 0) {
        // The cotton turns from clean to used as the blood comes off.
        bloodyWound->setOpacity(bloodyWound->opacity() - 1);
        usedCotton->setOpacity(usedCotton->opacity() + 1);
        cleanCotton->setOpacity(cleanCotton->opacity() - 1);
    }
    if (bloodyWound->opacity() != 0) return;

    woundStep = false;
    woundWiping = false;
    toolsComingGoing();
    // The change of scene hangs on the used ball's slide, the one that can be seen by now, since
    // the clean ball has faded to 0.
    usedCotton->runAction(
        seq(moveTo(0.5f, {1111, cleanCotton->positionY()}), call([this] { afterWound(); })));
    cleanCotton->runAction(moveTo(0.5f, {1111, cleanCotton->positionY()}));
}

void DirtScene::afterWound() {
    routes::dirtToHandOpen();
}

}  // namespace tandrimo
