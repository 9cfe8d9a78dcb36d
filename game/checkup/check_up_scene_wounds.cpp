// The tools that work on the wounds: tweezers and mirror picker (thorns into the dish), the
// bandage with its grid of designs, the wound cream and the injection.
#include "game/checkup/check_up_scene.h"
#include "game/checkup/check_up_scene_parts.h"

namespace tandrimo {

using namespace tdm;
using namespace checkup;

// --- tweezers and mirror picker ------------------------------------------------------------------

void CheckUpScene::dragThornTool(ThornTool& t, Vec2 p) {
    // Serves both thorn tools. Whether `holding` is visible is the state: while it is, the tool
    // looks for the dish, otherwise for a thorn.
    if (!t.tool.carried()) return;
    t.tool.sprite->setPosition(p);
    // Moved even while hidden, so that it appears at the right place when a thorn is picked.
    t.holding->setPosition(p);
    if (t.holding->isVisible() && hits(t.holding, thornTray)) dropThorn(t);
    // Tested again because dropThorn has just hidden it: the movement that drops one thorn may
    // already pick the next.
    if (t.holding->isVisible()) return;
    // Counting down this way is sound for an unsigned index and an empty list. The search has to
    // stop at the first pick, since pickThorn shortens the list.
    for (size_t i = t.thorns.size(); i-- > 0;) {
        // The tip's box is in the tool's own space, so the thorn's position is brought there
        // before the test.
        Vec2 local = t.tool.sprite->convertToNodeSpace(worldPosition(t.thorns[i]));
        if (t.tip->boundingBox().containsPoint(local)) {
            pickThorn(t, i);
            return;
        }
    }
}

void CheckUpScene::pickThorn(ThornTool& t, size_t index) {
    toolFree = false;
    sadFace(true);
    // A quick pick can come while the last thorn and the dish are still leaving; left running,
    // those moves would fight the dish's return below.
    thornTray->stopAllActions();
    t.falling->stopAllActions();
    play("sounds/pluck.wav");
    // The index is the thorn's place in the list as it stands now. Once thorn 0 is gone, the
    // former thorn 1 is at 0 and gets the other sound.
    painSound(false, index);
    Sprite* thorn = t.thorns[index];
    // Takes the thorn out of the search; the sprite itself stays in the scene, hidden.
    t.thorns.erase(t.thorns.begin() + static_cast<std::ptrdiff_t>(index));
    thorn->setVisible(false);
    t.holding->setVisible(true);
    t.tool.sprite->setVisible(false);
    play("sounds/ToolsComingGoing.mp3");
    thornTray->runAction(moveTo(0.3f, {0.11722f * w, 0.044295f * h}));
}

void CheckUpScene::dropThorn(ThornTool& t) {
    play("sounds/020480566-metal-object-falling.mp3");
    freeTools();
    happyFace();
    const Vec2 trayAway{-0.298405f * w, -0.136955f * h};
    t.falling->setOpacity(255);
    // The thorn curves into the dish in 0.3 s, leaves with it in 0.2 s, then turns transparent and
    // returns to its starting place for the next drop.
    t.falling->runAction(seq(bezierTo(0.3f, {{0.278125f * w, 0.214583f * h},
                                             {0.2125f * w, 0.172916f * h},
                                             {0.19375f * w, 0.104166f * h}}),
                             moveTo(0.2f, trayAway), fadeOut(0),
                             place({0.3125f * w, 0.160416f * h})));
    // The 0.3 s wait matches the thorn's fall, and both then make the same move, so the dish seems
    // to carry it off.
    thornTray->runAction(seq(delay(0.3f), moveTo(0.2f, trayAway)));
    t.tool.sprite->runAction(seq(rotateTo(0.1f, t.wiggle), rotateTo(0.1f, 0)));
    t.holding->setVisible(false);
    t.tool.sprite->setVisible(true);
}

// At the first touch end after a list's last thorn has gone, once per list.
void CheckUpScene::thornListsEmptied() {
    for (ThornTool* t : {&tweezers, &mirrorPicker}) {
        // The mark is what makes this happen once: a list already marked is passed over at later
        // touch ends.
        if (!t->thorns.empty() || marks[t->mark] != 0) continue;
        burst->resetSystem();
        play("sounds/sparkle.wav");
        marks[t->mark] = 1;
        freeTools();
    }
}

void CheckUpScene::tweezerVisible() {
    toolVisible(tweezers.tool);
}

void CheckUpScene::mirrorVisible() {
    toolVisible(mirrorPicker.tool);
}

// --- bandage -------------------------------------------------------------------------------------

void CheckUpScene::dragPlaster(Vec2 p) {
    if (!plaster.carried()) return;
    plaster.sprite->setPosition(p);
    for (size_t k = bandageTargets.size(); k-- > 0;) {
        Sprite* wound = bandageTargets[k];
        // A wound that has been covered has faded, so anything short of full opacity is no longer
        // a target.
        if (wound->opacity() != 255 || !hits(plaster.sprite, wound)) continue;
        homeButton->setVisible(false);
        toolFree = false;
        play("sounds/ToolsComingGoing.mp3");
        plaster.bubble->setVisible(false);
        happyFace();
        chosenWound = wound;
        // The plaster's part ends here. The wound is remembered, and the next step is a tap on the
        // grid, handled by bandageDesignTouched.
        plaster.sprite->setTag(0);
        plaster.sprite->setVisible(false);
        // No injection while the grid is open; choosing a design allows it again.
        injectionAllowed = false;
        grid->runAction(seq(moveTo(0.2f, {0.5f * w, 0.072917f * h}), scaleTo(0.1f, 1, 1.1f),
                            scaleTo(0.1f, 1, 1)));
        grid->setTag(1);  // open
        return;
    }
}

bool CheckUpScene::bandageDesignTouched(Vec2 p) {
    if (grid->tag() != 1 || !chosenWound) return false;
    const Vec2 local = grid->convertToNodeSpace(p);
    // `k` is the number in the picture's file name, one more than the index: design 7 is
    // bandageDesigns[6] and loads 7.png.
    for (int k = 7; k >= 1; --k) {
        Sprite* design = bandageDesigns[k - 1];
        if (!design->boundingBox().containsPoint(local)) continue;
        play("sounds/click.mp3");
        marks[kBandageDesignMark] = 1;
        freeTools();
        // The design's place on the grid, taken as a place in the room.
        const Vec2 start = design->position();
        auto* bandage = add(sprite(numbered("checkup scene/bandages/%d.png", k)).at(start).z(3));
        plaster.icon->setVisible(true);
        plaster.sprite->setPosition(plaster.home);
        injectionAllowed = true;
        play("sounds/ToolsComingGoing.mp3");
        grid->runAction(seq(scaleTo(0.1f, 0.8f), scaleTo(0.1f, 1.0f),
                            moveTo(0.3f, {0.5f * w, -0.089917f * h})));
        // Closed at once, not when the grid has slid away, so a second tap cannot place another
        // bandage.
        grid->setTag(0);
        bandage->setVisible(true);
        bandage->runAction(moveTo(0.3f, chosenWound->position()));
        // Runs beside the move and the turn. The bandage shrinks in 0.5 s, holds for 3 s and drops
        // out of the picture from 3.5 s on.
        bandage->runAction(seq(scaleTo(0.5f, 0.7f), delay(3), moveTo(0.3f, {start.x, -100})));
        bandage->runAction(rotateTo(0.5f, chosenWound->tag() == 3 ? 180.0f : 225.0f));
        // Just after the bandage has reached the wound at 0.3 s. The home button, hidden since the
        // plaster's hit, comes back there.
        runAction(seq(delay(0.4f), call([this] { stich(); })));
        // A covered wound cannot be chosen again.
        chosenWound->runAction(seq(delay(3), fadeOut(0.1f)));
        return true;
    }
    return false;
}

void CheckUpScene::stich() {
    homeButton->setVisible(true);
    burst->resetSystem();
    play("sounds/sparkle.wav");
    play("sounds/stitch.wav");
}

void CheckUpScene::plasterVisible() {
    toolVisible(plaster);
}

// --- wound cream ---------------------------------------------------------------------------------

void CheckUpScene::dragCream(Vec2 p) {
    if (!cream.carried()) return;
    cream.sprite->setPosition(p);
    struct Spot {
        Sprite* wound;
        Sprite* drop;
    };
    for (Spot s : {Spot{lowerCreamWound, lowerCreamDrop}, Spot{upperCreamWound, upperCreamDrop}}) {
        // A spot takes cream while its wound is untouched and its drop unseen. The fades started
        // below close it to later movements.
        if (s.wound->opacity() != 255 || s.drop->opacity() != 0) continue;
        Vec2 local = cream.sprite->convertToNodeSpace(worldPosition(s.drop));
        if (!creamTip->boundingBox().containsPoint(local)) continue;
        dropSound();
        s.wound->runAction(fadeOut(2));
        s.drop->runAction(seq(fadeIn(0.5f), fadeOut(2)));
    }
}

bool CheckUpScene::creamDropTouched(Vec2 p) {
    // Both drops are tested even if the first takes the touch, so a point inside both boxes fades
    // both. The upper one also frees the tools.
    bool touched = false;
    if (lowerCreamDrop->opacity() == 255 && lowerCreamDrop->boundingBox().containsPoint(p)) {
        sadFace(true);
        lowerCreamWound->runAction(fadeOut(2));
        lowerCreamDrop->runAction(fadeOut(2));
        touched = true;
    }
    if (upperCreamDrop->opacity() == 255 && upperCreamDrop->boundingBox().containsPoint(p)) {
        neutralFace();
        upperCreamWound->runAction(fadeOut(2));
        upperCreamDrop->runAction(fadeOut(2));
        freeTools();
        touched = true;
    }
    return touched;
}

void CheckUpScene::woundVisible() {
    toolVisible(cream);
}

// --- injection -----------------------------------------------------------------------------------

void CheckUpScene::pressInjection() {
    toolFree = false;
    showBubble(injectionBubble);
    ++injections;
    play("sounds/click.mp3");
    syringe->setVisible(true);
    // The syringe arrives at 1.5 s and the vial is fully faded in at 1.7 s, which is when the
    // pointer appears and injectionFill allows filling.
    syringe->runAction(moveTo(1.5f, {553.69495f, 570.45526f}));
    plunger->setTag(0);
    vial->runAction(seq(delay(1), fadeIn(0.7f)));
    vialLiquid->runAction(seq(delay(1), fadeIn(0.7f)));
    handPointer->setRotation(-90);
    handPointer->setFlippedX(false);
    handPointer->setPosition(564.03296f, 303.68558f);
    // The pointer was made hidden: fading it in alone would leave the hint unseen.
    handPointer->runAction(seq(delay(1.7f), fadeIn(0), show(), call([this] { injectionFill(); })));
    // Bobs from the start, unseen, beside the sequence above that reveals it.
    handPointer->runAction(bob({564.03296f, 369.68552f}, {564.03296f, 303.68558f}, 0.7f));
}

// First call: the syringe waits to be filled from the vial. Second call (filled): it waits to
// be taken to the arm, and the pointer shows where.
void CheckUpScene::injectionFill() {
    if (++injectionFills == 1) {
        syringeReadyForFilling = true;
        return;
    }
    syringeReadyForGrabbing = true;
    vial->runAction(moveTo(1, {571.72186f, 724.5042f}));
    vialLiquid->setVisible(false);
    // The up and down bob beside the vial is endless and would compete with the new one.
    handPointer->stopAllActions();
    handPointer->setRotation(45);
    handPointer->setFlippedX(true);
    handPointer->setPosition(0.693802f * w, 0.353839f * h);
    handPointer->setVisible(true);
    handPointer->runAction(
        bob({0.684427f * w, 0.366339f * h}, {0.693802f * w, 0.353839f * h}, 0.7f));
}

bool CheckUpScene::syringeTouched(Vec2 p) {
    if (syringeReadyForFilling && syringe->boundingBox().containsPoint(p)) {
        play("sounds/inj_push.wav");
        // The stethoscope's marker is used again here, moved to show where the needle goes.
        point->setPosition(0.632845f * w, 0.417211f * h);
        point->setVisible(true);
        handPointer->setVisible(false);
        handPointer->stopAllActions();
        // Cleared at the tap, so that filling starts once.
        syringeReadyForFilling = false;
        plunger->runAction(moveTo(1, {34.565304f, -46.073883f}));
        barrelLiquid->runAction(scaleTo(1, 1, 1));
        // Plunger, barrel and vial all change over the same second. The vial's end makes the
        // second call to injectionFill, which lets the syringe be grabbed.
        vialLiquid->runAction(seq(scaleTo(1, 1, 0), call([this] { injectionFill(); })));
        return true;
    }
    // The syringe's tag is 1 in the hand and 2 once the injection has been given; a used one
    // cannot be taken again while it is still in view.
    if (syringeReadyForGrabbing && syringe->isVisible() && syringe->tag() != 2 &&
        syringe->boundingBox().containsPoint(p)) {
        play("sounds/click.mp3");
        syringe->setTag(1);
        return true;
    }
    return false;
}

void CheckUpScene::dragSyringe(Vec2 p) {
    if (!syringeReadyForGrabbing || syringe->tag() != 1) return;
    // Only while the finger is on the syringe: a quick swipe leaves it behind.
    if (!syringe->boundingBox().containsPoint(p)) return;
    syringe->setPosition(p);
    if (!hits(syringe, injectionTarget)) return;
    injectionBubble->setVisible(false);
    point->setVisible(false);
    audio().stopAllEffects();
    play("sounds/inj_push.wav");
    painSound(true);
    sadFace(false);
    handPointer->setVisible(false);
    handPointer->stopAllActions();
    syringe->setTag(2);
    syringe->setRotation(-45);
    // The position set next is that of the anchor, so it now places the middle of the syringe's
    // upper edge rather than the point used while dragging.
    syringe->setAnchorPoint({0.5f, 1});
    syringe->setPosition(0.615625f * w, 0.414583f * h);
    plunger->runAction(moveTo(1, {34.56f, 63.89525f}));
    barrelLiquid->runAction(scaleTo(1, 1, 0));
    injectionWound->runAction(scaleTo(1, 0));
    // The plunger needs 1 s, so the syringe waits 1.1 s before it straightens and leaves.
    // wound2Action follows at 2.1 s.
    syringe->runAction(seq(delay(1.1f), rotateTo(0, 0), moveTo(1, {-1.126572f * w, -1.136916f * h}),
                           call([this] { wound2Action(); })));
    vial->runAction(seq(delay(1.1f), rotateTo(0, 0), moveTo(1, {1111, vial->positionY()})));
}

// Closes what pressInjection opened: frees the tools and hides the syringe and vial, which have
// both moved away by now.
void CheckUpScene::wound2Action() {
    freeTools();
    burst->resetSystem();
    play("sounds/sparkle.wav");
    happyFace();
    vial->setVisible(false);
    syringe->setVisible(false);
    play("sounds/ToolsComingGoing.mp3");
}

}  // namespace tandrimo
