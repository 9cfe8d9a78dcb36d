// The X-ray: the machine comes down, the handle is pulled, and the machine sweeps over the
// patient twice while the X-ray picture shows only through a window that follows it. The
// window's corner is Xray::point, which the per-frame update below keeps at the machine.
#include "game/checkup/check_up_scene.h"
#include "game/checkup/check_up_scene_parts.h"
#include "game/checkup/xray.h"

namespace tandrimo {

using namespace tdm;
using namespace checkup;

namespace {

// Where the problem shows on each patient, and how low the second sweep goes to find it.
constexpr Vec2 kProblemSpot[4] = {
    {0.403125f, 0.164584f}, {0.59375f, 0.445834f}, {0.436719f, 0.457162f}, {0.436719f, 0.457162f}};
constexpr float kSecondSweepY[4] = {0.076572f, 0.314072f, 0.314906f, 0.314906f};

constexpr Vec2 kMachineReady{320, 705.5094f};
constexpr Vec2 kHandleHome{330.37402f, 335.50943f};
constexpr Vec2 kHandlePulled{-105.62598f, 335.50943f};

}  // namespace

void CheckUpScene::layOutXray() {
    addChild(Xray::create(), 0);
    if (Xray::xray) Xray::xray->setVisible(false);

    xrayMachine = add(sprite("x-ray/m-1.png").at(320, 1171.5095f).z(5));
    handle = xrayMachine->add(sprite("x-ray/m-2.png").at(kHandleHome).z(-1).tag(0));
    handleCover = xrayMachine->add(sprite("x-ray/m-2 - Copy.png").at(kHandleHome).z(-1));
    scanSheet = xrayMachine->add(
        sprite("x-ray/check-up-scene.png").at(540.37402f, 317.50964f).z(-1).opacity(0));

    const Vec2 spot = kProblemSpot[patient - 1];
    problemMarker = add(sprite("x-ray/wound.png").at(spot.x * w, spot.y * h).opacity(0));
    problemMarker->runAction(pulse(0.8f, 1.0f, 0.5f));
}

void CheckUpScene::resetScanFlags() {
    xrayFirstPass = true;
    xrayFollow = false;
    xraySecondPass = false;
    xrayHold = false;
    xrayStopOnHold = true;
    xrayHandOver = false;
}

// The window follows the machine while a pass runs. The hold flag stops it at the bottom of
// the first sweep; the hand-over switches it to plain following for the sweep back up.
void CheckUpScene::update(float) {
    auto copy = [this] { Xray::point.y = xrayMachine->positionY(); };
    if (!xrayFirstPass) {
        if (xrayFollow) {
            copy();
            return;
        }
        if (!xraySecondPass) return;
    }
    if (xrayHold && xrayStopOnHold) {
        unscheduleUpdate();
    } else if (xrayHandOver) {
        unscheduleUpdate();
        xrayFirstPass = false;
        xrayFollow = true;
    } else if (xrayHold) {
        // waiting at the bottom
    } else {
        copy();
    }
}

bool CheckUpScene::xrayButtonTouched(Vec2 p) {
    if (!xrayAllowed || !toolFree || !xrayButton->boundingBox().containsPoint(p)) return false;
    xrayButton->stopAllActions();
    play("sounds/ToolsComingGoing.mp3");
    xrayButton->runAction(moveTo(0.5f, {1111, xrayButton->positionY()}));
    toolFree = false;
    xrayRunning = true;
    play("sounds/click.mp3");
    xrayComesOnScreen();
    xrayAllowed = false;
    return true;
}

void CheckUpScene::xrayComesOnScreen() {
    machineSound = play("sounds/xrays.wav", true);
    xrayMachine->setVisible(true);
    xrayMachine->runAction(seq(moveTo(1, kMachineReady), call([this] { xrayHandPointer(); })));
}

void CheckUpScene::xrayHandPointer() {
    if (Xray::xray) Xray::xray->setVisible(true);
    handPointer->stopAllActions();
    handPointer->setVisible(true);
    handPointer->setFlippedX(true);
    handPointer->setRotation(0);
    handPointer->setPosition(600, 780);
    handPointer->runAction(bob({520, 780}, {600, 780}, 0.7f));
    handle->setTag(1);
}

bool CheckUpScene::handleTouched(Vec2 p) {
    if (handle->tag() != 1 || !inChild(handle, p)) return false;
    play("sound/click.mp3");
    homeButton->setVisible(false);
    toolFree = false;
    handPointer->stopAllActions();
    handPointer->setVisible(false);
    handle->setTag(2);
    handle->runAction(moveTo(0.3f, kHandlePulled));
    play("sounds/ToolsComingGoing.mp3");
    audio().pauseBackgroundMusic();
    scanSound = play("sound/xray sound.wav", true);
    scanSheet->runAction(
        seq(delay(0.6f), fadeIn(0), moveTo(1, {126.37402f, 317.50964f}), fadeOut(0)));
    handleCover->runAction(seq(delay(0.6f), moveTo(1, kHandlePulled),
                               call([this] { xrayRemovegrayBlackLayer(); }),
                               call([this] { xrayMovesOnscreen(); })));
    return true;
}

// Meant to be empty: the sweep still calls it at this point, but no grey layer is ever removed.
void CheckUpScene::xrayRemovegrayBlackLayer() {}

// First sweep: down to the bottom of the screen.
void CheckUpScene::xrayMovesOnscreen() {
    xrayMachine->runAction(seq(moveTo(2, {320, 31.5094f}), call([this] { xrayLegsShow(); })));
    scheduleUpdate();
}

void CheckUpScene::xrayLegsShow() {
    xrayHold = true;
    if (Xray::xray) Xray::xray->runAction(seq(delay(1), call([this] { xrayDoosra(); })));
    xrayMachine->runAction(
        seq(delay(2), moveTo(2, kMachineReady), call([this] { teesraChaker(); })));
    runAction(seq(delay(0.1f), call([this] { xrayLegsShow1(); })));
}

void CheckUpScene::xrayLegsShow1() {
    xrayStopOnHold = false;
    xrayMachine->runAction(seq(delay(0.5f), call([this] { XrayStartsAgain(); })));
    scheduleUpdate();
}

void CheckUpScene::xrayDoosra() {
    xrayFollow = true;
    scheduleUpdate();
}

// The sweep back up, started again from here (the earlier rise is cancelled).
void CheckUpScene::XrayStartsAgain() {
    xrayHandOver = true;
    if (Xray::xray) Xray::xray->runAction(seq(delay(0), call([this] { xrayDoosra(); })));
    xrayMachine->stopAllActions();
    xrayMachine->runAction(
        seq(delay(0.5f), moveTo(2, kMachineReady), call([this] { teesraChaker(); })));
}

void CheckUpScene::teesraChaker() {
    unscheduleUpdate();
    xrayFollow = false;
    xraySecondPass = true;
    xrayHold = false;
    xrayStopOnHold = true;
    xrayHandOver = false;
    runAction(seq(delay(1), call([this] { xrayMovesOnscreen1(); })));
}

// Second sweep: down to the patient's problem, which lights up while the machine beeps.
void CheckUpScene::xrayMovesOnscreen1() {
    audio().stopAllEffects();
    runAction(seq(delay(1.5f), call([this] { beep(); })));
    xrayMachine->runAction(seq(moveTo(1.5f, {320, kSecondSweepY[patient - 1] * h}), delay(2.1f),
                               call([this] { xrayLegsShow2(); })));
    audio().stopEffect(scanSound);
    machineSound = play("sound/zomer germ killer.mp3", true);
    problemMarker->runAction(seq(delay(1.5f), fadeIn(0), delay(3), fadeOut(0)));
    scheduleUpdate();
}

void CheckUpScene::beep() {
    play("sounds/beep-01.wav", true);
}

void CheckUpScene::xrayLegsShow2() {
    xrayHold = true;
    runAction(seq(delay(0.1f), call([this] { xrayLegsShow3(); })));
}

void CheckUpScene::xrayLegsShow3() {
    xrayStopOnHold = false;
    // Silence the sweep first: xrayStop's sparkle must be heard.
    audio().stopAllEffects();
    xrayStop();
    scheduleUpdate();
}

void CheckUpScene::xrayStop() {
    nextButton->setVisible(true);
    xrayRunning = false;
    toolFree = true;
    homeButton->setVisible(true);
    burst->resetSystem();
    audio().stopAllEffects();
    audio().stopEffect(machineSound);
    audio().stopEffect(scanSound);
    audio().resumeBackgroundMusic();
    play("sounds/sparkle.wav");
    unscheduleUpdate();
    problemMarker->setOpacity(0);
    resetScanFlags();
    xrayMachine->runAction(seq(moveTo(1.5f, {320, 1171}), call([this] { showpreviousState(); })));
    reorderChild(problemMarker, 6);
    if (Xray::xray) Xray::xray->setVisible(false);
}

// The machine is back above the screen with a fresh handle. The X-ray button stays off-screen,
// so the X-ray does not run a second time.
void CheckUpScene::showpreviousState() {
    toolFree = true;
    xrayAllowed = true;
    if (Xray::xray) Xray::xray->setPosition(312, 478.00024f);
    handleCover = xrayMachine->add(sprite("x-ray/m-2 - Copy.png").at(kHandleHome).z(-1));
    handle = xrayMachine->add(sprite("x-ray/m-2.png").at(kHandleHome).z(-1));
    scanSheet = xrayMachine->add(
        sprite("x-ray/check-up-scene.png").at(540.374f, 317.50964f).z(-1).opacity(0));
}

}  // namespace tandrimo
