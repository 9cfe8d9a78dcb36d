// The common tool protocol (press, grab, drag, hit, release, end) and the examination tools:
// stethoscope, thermometer, oxygen, eye drops, tissue and ECG.
#include <algorithm>

#include "game/checkup/check_up_scene.h"
#include "game/checkup/check_up_scene_parts.h"

namespace tandrimo {

using namespace tdm;
using namespace checkup;

// --- faces and sounds ----------------------------------------------------------------------------

void CheckUpScene::showFace(Sprite* face) {
    // Each face is visible exactly when it is the argument, so one call reveals the new face and
    // hides the other two.
    sad->setVisible(face == sad);
    neutral->setVisible(face == neutral);
    happy->setVisible(face == happy);
}

// With `squash` the face dips to 80 % height and back four times, 0.8 s in all. Stopping its
// actions first lets a second grab restart the wobble instead of running two scalings against each
// other. Without `squash` a wobble already running is left to finish.
void CheckUpScene::sadFace(bool squash) {
    showFace(sad);
    if (!squash) return;
    sad->stopAllActions();
    sad->runAction(repeat(seq(scaleTo(0.1f, 1, 0.8f), scaleTo(0.1f, 1, 1)), 4));
}

void CheckUpScene::neutralFace() {
    showFace(neutral);
}

void CheckUpScene::happyFace() {
    showFace(happy);
}

// Patients 1 and 3 share one sound whatever the other arguments say. For the rest an injection has
// a fixed sound, and a thorn's index picks between two: 0 and 2 give ouch.wav, 1 gives It
// Hurts.wav.
void CheckUpScene::painSound(bool afterInjection, size_t thornIndex) {
    if (patient == 1 || patient == 3)
        play("sounds/Ouch Small Boy.wav");
    else if (afterInjection)
        play("sounds/It Hurts.wav");
    else
        play(thornIndex == 0 || thornIndex == 2 ? "sounds/ouch.wav" : "sounds/It Hurts.wav");
}

unsigned CheckUpScene::play(std::string_view path, bool loop) {
    return audio().playEffect(path, loop);
}

// --- the common protocol -------------------------------------------------------------------------

bool CheckUpScene::buttonTouched(int index, Vec2 p) const {
    // pressTool hides the icon while its tool is out, so a touch on the empty place must not count
    // as a press. `p` is in design points and inChild converts it.
    return icons[index]->isVisible() && inChild(icons[index], p);
}

void CheckUpScene::showBubble(Sprite* bubble) {
    bubble->setVisible(true);
    bubble->stopAllActions();  // a pulse from an earlier press would run twice
    bubble->runAction(pulse(0.8f, 1.0f, 1));
}

// Takes a tool out: toolFree goes false, the icon gives way to the sprite at its home place, and
// the bubble pulses. The state lasts until toolVisible swaps the two back and calls freeTools.
void CheckUpScene::pressTool(Tool& tool) {
    toolFree = false;
    play("sounds/click.mp3");
    showBubble(tool.bubble);
    tool.icon->setVisible(false);
    tool.sprite->setPosition(tool.home);
    tool.sprite->setVisible(true);
}

void CheckUpScene::grabTool(Tool& tool) {
    play("sounds/click.mp3");
    sadFace(true);
    // A move still running on the sprite would pull it away from the finger.
    tool.sprite->stopAllActions();
    // Tag 1 means the tool is in the hand. The drag methods set it back to 0 at a hit, so later
    // movements of the same touch do nothing.
    tool.sprite->setTag(1);
}

// A tool let go before it reached its target goes back to its button.
void CheckUpScene::sendHome(Tool& tool) {
    if (tool.bubble) tool.bubble->setVisible(false);
    tool.sprite->setTag(0);
    // The flag stays up for the 0.3 s flight; the method called on arrival clears it.
    if (tool.hasInUse) tool.inUse = true;
    play("sounds/ToolsComingGoing.mp3");
    // The flight ends in the tool's own method, not directly in toolVisible, because some have
    // more to undo: eyeDropperVisible also forgets a left eye already treated. The member pointer
    // is copied so that the callback holds no reference to `tool`.
    auto visible = tool.visible;
    tool.sprite->runAction(
        seq(moveTo(0.3f, tool.home), call([this, visible] { (this->*visible)(); })));
}

// The common end of a tool's round, run once the sprite is home. The icon is tested because a tool
// may have none.
void CheckUpScene::toolVisible(Tool& tool) {
    freeTools();
    tool.inUse = false;
    tool.sprite->setVisible(false);
    if (tool.icon) tool.icon->setVisible(true);
}

// --- stethoscope ---------------------------------------------------------------------------------

void CheckUpScene::dragStethoscope(Vec2 p) {
    if (!stethoscope.carried()) return;
    // The sprite follows the finger inside a fixed rectangle: a finger at 0.9 of the width leaves
    // it at 0.582845. The hit test below uses this clamped place, not the finger's.
    stethoscope.sprite->setPosition(std::min(std::max(p.x, 0.126595f * w), 0.582845f * w),
                                    std::min(std::max(p.y, 0.071379f * h), 0.596379f * h));
    if (!hits(stethoscope.sprite, point)) return;
    heartBubble->setVisible(true);
    stethoscope.bubble->setVisible(false);
    // This loops until stethoEnd stops all effects.
    play("sounds/heart beat.wav", true);
    point->setVisible(false);
    stethoscope.sprite->setTag(0);
    stethoscope.inUse = true;
    // The move takes 0.3 s and the listening 3 s, so stethoEnd runs 3.3 s after the hit.
    stethoscope.sprite->runAction(
        seq(moveTo(0.3f, {0.52347f * w, 0.510962f * h}), delay(3), call([this] { stethoEnd(); })));
}

void CheckUpScene::stethoEnd() {
    burst->resetSystem();
    // Ends the looping heartbeat. It has to come before the sparkle, which it would otherwise cut
    // off as well.
    audio().stopAllEffects();
    play("sounds/sparkle.wav");
    heartBubble->setVisible(false);
    play("sounds/ToolsComingGoing.mp3");
    // Once the X-ray button has been called in (9), listening again must not lower the mark
    // back to 1: the completion rule would call the X-ray button in a second time.
    if (marks[kStethoscopeMark] == 0) marks[kStethoscopeMark] = 1;
    happyFace();
    stethoscope.sprite->runAction(
        seq(moveTo(0.3f, stethoscope.home), call([this] { stethoVisible(); })));
    // Comes after the mark is set, so that the check counts this examination.
    checkCompletion();
}

void CheckUpScene::stethoVisible() {
    toolVisible(stethoscope);
}

// --- thermometer ---------------------------------------------------------------------------------

void CheckUpScene::dragThermometer(Vec2 p) {
    if (!thermometer.carried()) return;
    thermometer.sprite->setPosition(p);
    if (!hits(thermometer.sprite, mouth)) return;
    thermometer.bubble->setVisible(false);
    neutralFace();
    runAction(seq(delay(0.5f), call([this] { drip(); })));
    thermometer.sprite->setTag(0);
    thermometer.inUse = true;
    // The move and the turn below are separate actions so that they run side by side. The
    // thermometer is in place after 0.3 s, still turning until 0.5 s, and thermoEnd follows at 3.3
    // s.
    thermometer.sprite->runAction(
        seq(moveTo(0.3f, {0.39222f * w, 0.605379f * h}), delay(3), call([this] { thermoEnd(); })));
    thermometer.sprite->runAction(rotateTo(0.5f, 170));
}

// The reading slides in and counts up while the thermometer is in the mouth. Its last step sets
// the mark 2.3 s after the hit; the buttons stay locked until the thermometer is back, or a
// tool taken now would still be out when thermoVisible frees them for the next.
void CheckUpScene::drip() {
    // One full width to the right of its resting place, so the reading slides in from outside the
    // picture.
    terma->setPosition(1.849258f * w, 0.519919f * h);
    terma->setVisible(true);
    // The steps fall 0.8, 1.3 and 1.8 s after this call. The 0.5 s wait before drip brings the
    // last of them to 2.3 s after the hit.
    terma->runAction(seq(moveTo(0.3f, {0.849258f * w, 0.519919f * h}), delay(0.5f),
                         call([this] { temp1Fun(); }), delay(0.5f), call([this] { temp2Fun(); }),
                         delay(0.5f), call([this] { temp3Fun(); })));
}

void CheckUpScene::temp1Fun() {
    play("sounds/fever thermometer.wav");
    terma->setVisible(false);
    terma2->setVisible(true);
}

void CheckUpScene::temp2Fun() {
    // temp3Fun leaves this sprite outside the picture on the right, so it has to be put back
    // before it is shown for another reading.
    terma3->setPosition(0.849258f * w, 0.519919f * h);
    terma2->setVisible(false);
    terma3->setVisible(true);
}

void CheckUpScene::temp3Fun() {
    marks[kThermometerMark] = 1;
    // Ends the fever sound begun in temp1Fun.
    audio().stopAllEffects();
    terma3->runAction(seq(delay(1), moveTo(0.3f, {1.949258f * w, 0.519919f * h})));
    checkCompletion();
}

// Runs about a second after temp3Fun, which has already set the mark and checked completion. What
// remains is the praise, the flight home and the turn back to upright.
void CheckUpScene::thermoEnd() {
    burst->resetSystem();
    play("sounds/sparkle.wav");
    play("sounds/ToolsComingGoing.mp3");
    thermometer.bubble->setVisible(false);
    happyFace();
    thermometer.sprite->runAction(
        seq(moveTo(0.3f, thermometer.home), call([this] { thermoVisible(); })));
    thermometer.sprite->runAction(rotateTo(0.5f, 0));
}

void CheckUpScene::thermoVisible() {
    toolVisible(thermometer);
}

// --- oxygen --------------------------------------------------------------------------------------

void CheckUpScene::dragMask(Vec2 p) {
    if (!mask.carried()) return;
    mask.sprite->setPosition(std::min(std::max(p.x, 0.095345f * w), 0.782845f * w),
                             std::min(std::max(p.y, 0.110962f * h), 0.688045f * h));
    if (!hits(mask.sprite, mouth)) return;
    mask.bubble->setVisible(false);
    oxygenMachine->stopAllActions();
    // The mask on the face does not start the oxygen by itself. It arms the machine's button, and
    // onButtonTouched carries on from there.
    onButtonActive = true;
    play("sounds/ToolsComingGoing.mp3");
    mask.sprite->setTag(0);
    mask.inUse = true;
    mask.sprite->runAction(moveTo(0.3f, {0.49847f * w, 0.644712f * h}));
    // After sliding in, the machine goes 0.01 of the width to the left and back, a small jolt as
    // it stops.
    oxygenMachine->runAction(seq(delay(0.5f), moveTo(0.3f, {0.856685f * w, 0.229692f * h}),
                                 moveTo(0.1f, {0.846685f * w, 0.229692f * h}),
                                 moveTo(0.1f, {0.856685f * w, 0.229692f * h})));
}

bool CheckUpScene::onButtonTouched(Vec2 p) {
    // The flag rejects taps made before the mask is on, and a second tap once the pump has been
    // started.
    if (!onButtonActive || !inChild(onButton, p)) return false;
    onButton->stopAllActions();
    play("sounds/click.mp3");
    onButton->runAction(seq(scaleTo(0.1f, 0.8f), scaleTo(0.1f, 1.0f)));
    onButtonActive = false;
    // The pump starts at once and oxygenEnd follows 3 s later. Running this on the mask's sprite
    // leaves the button free for its own press animation.
    mask.sprite->runAction(
        seq(call([this] { oxygen(); }), delay(3), call([this] { oxygenEnd(); })));
    return true;
}

void CheckUpScene::oxygen() {
    play("sounds/pump.wav", true);
    bellows->runAction(forever(seq(scaleTo(0.3f, 1, 0.5f), scaleTo(0.3f, 1, 1))));
    // The steam takes 5 s in all, so it is still fading for 2 s after oxygenEnd has stopped the
    // bellows.
    steam->runAction(seq(fadeIn(1), delay(2), fadeOut(2)));
}

void CheckUpScene::oxygenEnd() {
    burst->resetSystem();
    mask.bubble->setVisible(false);
    marks[kOxygenMark] = 1;
    neutralFace();
    mask.sprite->runAction(seq(moveTo(0.3f, mask.home), call([this] { oxywireVisible(); })));
    // Silences the looping pump, and so has to precede the sparkle.
    audio().stopAllEffects();
    play("sounds/sparkle.wav");
    bellows->stopAllActions();
    oxygenMachine->runAction(moveTo(1, {1111, oxygenMachine->positionY()}));
    checkCompletion();
}

void CheckUpScene::oxywireVisible() {
    toolVisible(mask);
}

// --- eye drops -----------------------------------------------------------------------------------

// The left eye first; then the dropper, still carried, goes on to the right eye.
void CheckUpScene::dragDropper(Vec2 p) {
    if (!dropper.carried()) return;
    dropper.sprite->setPosition(p);
    if (!leftEyeMark) {
        if (!hits(dropper.sprite, leftTear)) return;
        // After a wipe tissueEnd leaves the tear with no height, so making it opaque shows nothing
        // until dropOnEye grows it.
        leftTear->setOpacity(255);
        // Set at the hit, not when the drop lands, so the next hit test is already the right
        // eye's.
        leftEyeMark = true;
        dropOnEye(leftTear, leftDrop, {0.48597f * w, 0.804712f * h},
                  {0.426595f * w, 0.741795f * h});
    } else if (!rightEyeMark) {
        if (!hits(dropper.sprite, rightTear)) return;
        rightTear->setOpacity(255);
        rightEyeMark = true;
        dropOnEye(rightTear, rightDrop, {0.63125f * w, 0.804167f * h},
                  {0.570345f * w, 0.741795f * h});
    }
}

void CheckUpScene::dropOnEye(Sprite* tear, Sprite* drop, Vec2 dropperAt, Vec2 dropTo) {
    // Takes the dropper out of the hand while the drop falls; dropperEnd decides 2.3 s later
    // whether it goes back.
    dropper.sprite->setTag(0);
    dropper.inUse = true;
    dropper.sprite->runAction(
        seq(moveTo(0.3f, dropperAt), delay(2), call([this] { dropperEnd(); })));
    // The drop appears at 0.7 s, starts down at 0.9 s, lands at 1.2 s and is gone by 1.4 s. The
    // tear begins to grow just after, at 1.5 s.
    drop->runAction(seq(delay(0.7f), fadeIn(0.2f), moveTo(0.3f, dropTo), fadeOut(0.2f)));
    runAction(seq(delay(0.7f), call([this] { dropSound(); })));
    tear->runAction(seq(delay(1.5f), scaleTo(1, 1, 1)));
}

void CheckUpScene::dropperEnd() {
    neutralFace();
    // Reached once per eye. After the left eye alone the dropper stays out with no mark set; after
    // the right eye both flags are up and the round is finished.
    if (!(leftEyeMark && rightEyeMark)) {
        dropper.sprite->setTag(1);  // the next touch movement carries it on to the other eye
        return;
    }
    burst->resetSystem();
    play("sounds/sparkle.wav");
    dropper.bubble->setVisible(false);
    marks[kEyeDropsMark] = 1;
    leftEyeMark = false;
    rightEyeMark = false;
    // dragTissue needs this before it will finish a wipe, so the tears cannot be completed away
    // before both eyes have had their drops.
    tissueAllowed = true;
    // Both tears start the wipe from the same opacity, which lets dragTissue lower them in step.
    leftTear->setOpacity(255);
    rightTear->setOpacity(255);
    // The button slides in, then beats twice with a short rest, over and over, until
    // tissueButtonTouched stops it.
    tissueButton->runAction(seq(moveTo(1, {0.91097f * w, 0.268045f * h}),
                                forever(seq(scaleTo(0.1f, 0.8f), scaleTo(0.1f, 1.0f), delay(0.2f),
                                            scaleTo(0.1f, 0.8f), scaleTo(0.1f, 1.0f)))));
    dropper.sprite->runAction(
        seq(moveTo(0.3f, dropper.home), call([this] { eyeDropperVisible(); })));
    checkCompletion();
}

void CheckUpScene::eyeDropperVisible() {
    toolVisible(dropper);
    leftEyeMark = false;
}

// Shared by the eye drops and the wound cream, which set the same mark. Setting it again changes
// nothing, but completion is checked at each call.
void CheckUpScene::dropSound() {
    marks[kDropSoundMark] = 1;
    play("sounds/Water Drop Sound Medium.mp3");
    checkCompletion();
}

// --- tissue --------------------------------------------------------------------------------------

bool CheckUpScene::tissueButtonTouched(Vec2 p) {
    if (!inChild(tissueIcon, p)) return false;
    toolFree = false;
    // The beating begun in dropperEnd has no end of its own and would go on while the button
    // leaves.
    tissueButton->stopAllActions();
    play("sounds/click.mp3");
    tissueTray->runAction(moveTo(1, {0.5f * w, 0.122823f * h}));
    tissueButton->runAction(moveTo(1, {1411, tissueButton->positionY()}));
    tissueBoxTappable = true;
    return true;
}

bool CheckUpScene::tissueBoxTouched(Vec2 p) {
    if (!tissueBoxTappable || !inChild(tissueBox, p)) return false;
    // One tissue per visit of the tray: a second tap while it slides away is refused.
    tissueBoxTappable = false;
    toolFree = false;
    tissue.sprite->setVisible(true);
    // The tissue drawn in the box gives way to the one that can be dragged; tissueVisible swaps
    // them back.
    tissueInBox->setVisible(false);
    tissueTray->runAction(moveTo(1, {0.5f * w, -1.122823f * h}));
    return true;
}

// Each movement over a tear wipes a little: 85 movements take both from opaque to clear.
void CheckUpScene::dragTissue(Vec2 p) {
    if (!tissue.carried()) return;
    tissue.sprite->setPosition(p);
    if (rightTear->opacity() == 0) return;
    if (!hits(tissue.sprite, leftTear) && !hits(tissue.sprite, rightTear)) return;
    tissue.inUse = true;
    // 255 is a multiple of 3, so the 85th step goes from 3 to exactly 0. From any other start the
    // unsigned value would wrap round to nearly opaque. Testing one tear is enough because both
    // fall together.
    if (leftTear->opacity() != 0) {
        leftTear->setOpacity(static_cast<uint8_t>(leftTear->opacity() - 3));
        rightTear->setOpacity(static_cast<uint8_t>(rightTear->opacity() - 3));
    }
    if (leftTear->opacity() == 0 && rightTear->opacity() == 0 && tissueAllowed) {
        tissue.sprite->setTag(0);
        tissueEnd();
        tissue.sprite->runAction(moveTo(1, {tissue.sprite->positionX(), -111}));
        freeTools();
    }
}

void CheckUpScene::tissueEnd() {
    burst->resetSystem();
    play("sounds/sparkle.wav");
    marks[kTissueMark] = 1;
    happyFace();
    // The drops fell and faded at the eyes; here they go back up, transparent, ready for the next
    // fall.
    leftDrop->setPosition(0.43597f * w, 0.742212f * h);
    leftDrop->setOpacity(0);
    rightDrop->setPosition(0.576595f * w, 0.748462f * h);
    rightDrop->setOpacity(0);
    // From now on the tears stand here for every patient.
    leftTear->setPosition(0.42347f * w, 0.729712f * h);
    rightTear->setPosition(0.55472f * w, 0.729712f * h);
    for (Sprite* tear : {leftTear, rightTear}) {
        tear->setAnchorPoint({0.5f, 0.7f});
        // With no height the tears are out of sight, and the scaling in dropOnEye makes them well
        // up from nothing.
        tear->setScaleY(0);
    }
    tissueAllowed = false;
    runAction(seq(delay(1), call([this] { tissueVisible(); })));
}

void CheckUpScene::tissueVisible() {
    freeTools();
    tissueInBox->setVisible(true);
    tissue.sprite->setVisible(false);
    // Its 1 s drop out of the picture ends in this same frame; stop it so it cannot land after
    // the tissue has been put back, out of reach of the next wipe.
    tissue.sprite->stopAllActions();
    tissue.sprite->setPosition(0.5f * w, 0.3f * h);
    tissue.inUse = false;
}

// --- ECG -----------------------------------------------------------------------------------------

void CheckUpScene::pressEcg() {
    toolFree = false;
    // The ECG needs no dragging: the press alone earns the mark, and the rest runs by itself.
    marks[kEcgMark] = 1;
    play("sounds/ToolsComingGoing.mp3");
    play("sounds/ecgsound.mp3", true);
    const Vec2 wireStart{0.494304f * w, -1.354074f * h};
    // In for 0.5 s, there for 4 s, out in 1 s. The machine keeps the same times, so both are gone
    // at 5.5 s, when lockFun runs.
    ecgWire->runAction(
        seq(moveTo(0.5f, {0.494304f * w, 0.354074f * h}), delay(4), moveTo(1, wireStart)));
    const Vec2 machineStart{1.772429f * w, 0.179074f * h};
    ecgMachine->runAction(seq(moveTo(0.5f, {0.772429f * w, 0.179074f * h}), delay(4),
                              moveTo(1, machineStart), call([this] { lockFun(); })));
    // At 5 s wire and machine are halfway out; toolsound then ends the looping ECG sound.
    runAction(seq(delay(5), call([this] { toolsound(); })));
    const Vec2 traceStart{0.091179f * w, 0.156157f * h}, traceEnd{0.369304f * w, 0.156157f * h};
    // The trace's loop has no end, so one from an earlier press would still be moving it.
    ecgTrace->stopAllActions();
    // The first round sweeps from wherever the trace stands. Later rounds begin at the right end,
    // so their first move is a 0.4 s rest before the jump back and the next sweep.
    ecgTrace->runAction(
        forever(seq(moveTo(0.4f, traceEnd), place(traceStart), moveTo(0.4f, traceEnd))));
}

void CheckUpScene::toolsound() {
    audio().stopAllEffects();
    burst->resetSystem();
    play("sounds/sparkle.wav");
    play("sounds/ToolsComingGoing.mp3");
}

}  // namespace tandrimo
