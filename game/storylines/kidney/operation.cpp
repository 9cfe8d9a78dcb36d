/*
 * Places the clamp with its arms close together and waits for one hit on the crank. That hit
 * starts three movements side by side, and the sequence on the right arm carries control on to
 * NextScene.
 */
#include "game/storylines/kidney/operation.h"

#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool Operation::setUp() {
    clamp = ClampMachine::layOut(this, w, h,
                                 {.leftArm = {0.408957f * w, 0.519934f * h},
                                  .rightArm = {0.561926f * w, 0.519934f * h},
                                  .cutShown = true});
    return true;
}

void Operation::onTouchesBegan(TouchSet touches) {
    if (crankTurned || !clamp.crankHit(touchPoint(touches))) return;
    crankTurned = true;
    audio().playEffect("sounds/screw tight.mp3", false);
    clamp.cut->setVisible(false);
    clamp.crankHandle->runAction(forever(rotateBy(1, 180)));
    clamp.leftArm->runAction(moveTo(1, {0.29336f * w, 0.519934f * h}));
    // Both arms take one second, the left covering about 0.116 of the width and the right 0.1, so
    // the scene change hangs on one of them; on both it would run twice.
    clamp.rightArm->runAction(
        seq(moveTo(1, {0.661807f * w, 0.519934f * h}), call([this] { NextScene(); })));
}

void Operation::NextScene() {
    routes::operationToOperation1();
}

}  // namespace tandrimo
