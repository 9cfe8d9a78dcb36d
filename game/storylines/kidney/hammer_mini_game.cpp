/*
 * Runs two phases, washing and then cream, with washingEnabled telling them apart. The pipe's tag
 * is 1 while it is held, and opacity is the record of progress: the web, the drops and the spots
 * are judged by being at 255 or at 0. Both the change of phase and the leaving are decided when a
 * touch ends, first from the web's opacity and later from the spots', while the drops appear from
 * the cream tube's own chain of actions.
 */
#include "game/storylines/kidney/hammer_mini_game.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool HammerMiniGame::setUp() {
    washingEnabled = true;

    background = add(sprite("hammerminigame/back 2.png").at(0.5f * w, 0.5f * h));
    web = add(sprite("hammerminigame/web.png").at(0.5f * w, 0.5f * h).opacity(255).rotation(90));
    waterPipe = add(
        sprite("hammerminigame/water-pipe.png").at(0.5f * w, 0.5f * h).anchor(0.75f, 0.8f).z(1));

    // The emitter is the pipe's child, placed in the pipe's own space, so the water follows the
    // pipe. It is stopped at the end of its set-up and flows only after a touch resets it.
    auto emitter = ParticleSystem::create("hammerminigame/showerParticle.plist");
    Size pipe = waterPipe->contentSize();
    emitter->setPosition(0.875f * pipe.width, 0.92f * pipe.height);
    emitter->setScale(0.2f);
    emitter->setStartSize(1);
    emitter->setEndSize(50);
    emitter->setEmissionRate(200);
    emitter->setGravity({0, -1000});
    emitter->setRotation(-60);
    emitter->setRadialAccel(500);
    emitter->setStartColor({0, 1, 0, 1});
    emitter->setEndColor({0, 1, 0, 1});
    shower = waterPipe->addChild(emitter);
    shower->stopSystem();

    thinking = add(sprite("hammerminigame/thinking.png").opacity(0));
    Size bubble = thinking->contentSize();
    thinking->setPosition(w - bubble.width / 2, h - bubble.height);

    const Vec2 spotAt[4] = {
        {0.25f * w, 0.6f * h}, {0.1f * w, 0.3f * h}, {0.75f * w, 0.6f * h}, {0.45f * w, 0.45f * h}};
    // Spots and drops share spotAt and their index, which is how remove_woundcreamdrops finds the
    // spot that belongs to a tapped drop.
    for (size_t i = 0; i < spots.size(); ++i)
        spots[i] = add(sprite("hammerminigame/1.png").at(spotAt[i]).scale(2));
    for (size_t i = 0; i < creamDrops.size(); ++i)
        creamDrops[i] = add(sprite("hammerminigame/xrayscene_woundcream-drop.png")
                                .at(spotAt[i])
                                .scale(2)
                                .opacity(0));

    // With its anchor at (0, 0), the tube's corner, not its middle, goes to each spot.
    creamTube = add(sprite("hammerminigame/xrayscene_woundrecovery_cream_big.png")
                        .at(0.5f * w, 0.5f * h)
                        .anchor(0, 0)
                        .z(1)
                        .hidden());
    handPointer = add(sprite("xrayscene_hand.png").hidden());
    handPointer->setPosition(0.575f * w, handPointer->contentSize().height);
    handPointer->runAction(pulse(0.8f, 1.0f, 1));
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void HammerMiniGame::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (washingEnabled && waterPipe->isVisible() && waterPipe->boundingBox().containsPoint(p)) {
        waterPipe->setTag(1);
        shower->resetSystem();
        audio().playEffect("sounds/shower_sound.wav", true);
        Thinkingstartscaleandfade(thinking);
    }
    remove_woundcreamdrops(p);
}

void HammerMiniGame::onTouchesMoved(TouchSet touches) {
    // There is no test that the finger is on the pipe, so a quick move cannot leave it behind.
    if (!washingEnabled || waterPipe->tag() != 1) return;
    Vec2 p = touchPoint(touches);
    waterPipe->setPosition(p);
    Cleannazlaandweb(p);
}

void HammerMiniGame::onTouchesEnded(TouchSet touches) {
    audio().stopAllEffects();
    if (waterPipe->tag() == 1) {
        waterPipe->setTag(0);
        shower->stopSystem();
        Detolwaterpipegoingoutofscreen();
    }
    trayWoundrecoverycrmgoingoutofscreen();
}

// --- washing -------------------------------------------------------------------------------------

// The shower lands up and to the right of the finger.
void HammerMiniGame::Cleannazlaandweb(Vec2 point) {
    // On a 640 x 960 screen, a finger at (200, 400) lands the water at (328, 424).
    Vec2 lands{point.x + 0.2f * w, point.y + 0.025f * h};
    // One hit is enough: the fade then runs its 4 seconds by itself. Later hits find the opacity
    // below 255 and do not start it again.
    if (web->opacity() == 255 && web->boundingBox().containsPoint(lands))
        web->runAction(fadeTo(4, 0));
}

void HammerMiniGame::Detolwaterpipegoingoutofscreen() {
    // A quick tap must not leave the bubble still popping up after the finger is gone.
    thinking->stopAllActions();
    thinking->setScale(0);
    thinking->setOpacity(0);
    // A web still fading counts as unwashed. The player must then take the pipe again and let go
    // after the fade has reached 0.
    if (web->opacity() != 0) return;  // the pipe waits where it is for the next try
    waterPipe->runAction(moveTo(0.5f, {-waterPipe->contentSize().width, waterPipe->positionY()}));
    washingEnabled = false;
    woundreccrmbig_becomes_visible_movesin_goesout();
}

// --- the cream -----------------------------------------------------------------------------------

void HammerMiniGame::woundreccrmbig_becomes_visible_movesin_goesout() {
    creamTube->setPosition(0.5f * w, 0.5f * h);
    creamTube->setVisible(true);
    // The drops appear at 0.5, 1.5, 2.5 and 3.5 seconds, each when the tube arrives; the tube has
    // moved away at 4.5.
    creamTube->runAction(seq(moveTo(0.5f, spots[0]->position()),
                             call([this] { woundcrmdrop1_becomes_visibles_scales(); }), delay(0.5f),
                             moveTo(0.5f, spots[1]->position()),
                             call([this] { woundcrmdrop2_becomes_visibles_scales(); }), delay(0.5f),
                             moveTo(0.5f, spots[2]->position()),
                             call([this] { woundcrmdrop3_becomes_visibles_scales(); }), delay(0.5f),
                             moveTo(0.5f, spots[3]->position()),
                             call([this] { woundcrmdrop4_becomes_visibles_scales(); }), delay(0.5f),
                             moveTo(0.5f, {w + creamTube->contentSize().width / 2, 0.5f * h})));
}

// At full opacity the drop can be tapped at once, but its box grows with its scale, so there is
// little to hit at first.
void HammerMiniGame::showDrop(Sprite* drop) {
    drop->setOpacity(255);
    drop->setScale(0);
    drop->runAction(scaleTo(0.5f, 1.0f));
}

void HammerMiniGame::woundcrmdrop1_becomes_visibles_scales() {
    showDrop(creamDrops[0]);
}
void HammerMiniGame::woundcrmdrop2_becomes_visibles_scales() {
    showDrop(creamDrops[1]);
}
void HammerMiniGame::woundcrmdrop3_becomes_visibles_scales() {
    showDrop(creamDrops[2]);
    // By now the player may not have found the drops: point at the first one, if it is left.
    if (creamDrops[0]->opacity() == 255) {
        handPointer->setPosition(creamDrops[0]->position());
        handPointer->setVisible(true);
    }
}
void HammerMiniGame::woundcrmdrop4_becomes_visibles_scales() {
    showDrop(creamDrops[3]);
}

void HammerMiniGame::remove_woundcreamdrops(Vec2 point) {
    for (size_t k = 0; k < creamDrops.size(); ++k) {
        Sprite* drop = creamDrops[k];
        // Exactly 255 means shown and not yet tapped, so a drop not laid yet or already fading is
        // passed over.
        if (drop->opacity() != 255 || !drop->boundingBox().containsPoint(point)) continue;
        drop->runAction(fadeOut(2));
        spots[k]->runAction(fadeTo(2, 0));
        if (k == 0) handPointer->setVisible(false);
    }
}

// Tested when a touch ends, so the tap on the last drop does not end the scene: its spot is
// still fading.
void HammerMiniGame::trayWoundrecoverycrmgoingoutofscreen() {
    // A spot starts at 255 and fades only with its drop, so this cannot pass while a drop is still
    // to come or untapped.
    for (const Sprite* spot : spots)
        if (spot->opacity() != 0) return;
    spots[3]->setOpacity(5);  // so the hand-over cannot happen twice
    routes::hammerMiniGameToOperation2();
}

}  // namespace tandrimo
