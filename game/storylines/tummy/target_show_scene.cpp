/*
 * Shows the targets and runs the lead-in that the chosen one needs before its mini-game opens. The
 * static flags decide in setUp which targets can be played; choosing one clears its flag and
 * closes the choice. Target 1 changes scene at once. Target 2 hands over to the drag handlers,
 * where four strokes are armed in turn and lifting the finger after the last one brings the
 * camera. The camera and target 3's injection both end in a splash, after which a timed callback
 * switches scene.
 */
#include "game/storylines/tummy/target_show_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

// The flags themselves live with the other progress flags (game/shell/progress.cpp).

bool TargetShowScene::setUp() {
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("sounds/knee surgery background.wav", true);
    choiceOpen = true;

    openWound = add(sprite("tummyoperationscene/second/6.png").at(326, 464));
    overlay = add(sprite("tummyoperationscene/second/5.png").at(0.5f * w, 0.5f * h));
    const Vec2 places[3] = {{219, 575}, {384, 466}, {391, 281}};
    for (size_t n = 0; n < 3; ++n)
        targets[n] = add(sprite("tummyoperationscene/taget2.png").at(places[n]));
    for (size_t n = 0; n < 3; ++n)
        ticks[n] = add(sprite("tummyoperationscene/tick.png").at(places[n]).hidden());
    SpriteFrameCache::instance().addSpriteFramesWithFile("animatedsplashscene/splashsheet.plist");
    splash = add(spriteFrame("splashf1.png").at(0.5f * w, 0.5f * h).hidden());
    pointer = add(sprite("checkup scene/point.png").at(384, 466).hidden());
    pointer->runAction(pulse(0.8f, 1.0f, 1));
    camera = add(sprite("tummyoperationscene/tool/camera.png").at(554, 1200).hidden());
    cameraPicture = add(sprite("tummyoperationscene/second/7.png").at(373, 417).hidden());
    cut1 = add(sprite("tummyoperationscene/second/cut/1.png").at(390, 462).hidden());
    cut2 = add(sprite("tummyoperationscene/second/cut/2.png").at(391, 462).hidden());
    cut3 = add(sprite("tummyoperationscene/second/cut/3.png").at(393, 462).hidden());
    cut4 = add(sprite("tummyoperationscene/second/cut/4.png").at(393, 462).hidden());
    cutter = add(sprite("tummyoperationscene/tool/3.png").at(329, 324).hidden());
    // Left showing: a small copy of the cutter near its top, where it cuts.
    cutterTip = cutter->add(sprite("tummyoperationscene/tool/3.png").at(13, 287).scale(0.2f));

    const bool open[3] = {flagtarget1, flagtarget2, flagtarget3};
    for (size_t n = 0; n < 3; ++n) {
        if (open[n]) {
            targets[n]->runAction(pulse(0.8f, 1.0f, 1));
        } else {
            // A false flag means this mini-game was already started, so the tick takes the
            // target's place.
            targets[n]->setVisible(false);
            ticks[n]->setVisible(true);
        }
    }
    // Has to be done before touches arrive: injection serves target 3 and also carries the
    // camera's wait in onTouchesEnded.
    createInjection();
    return true;
}

void TargetShowScene::createInjection() {
    SpriteFrameCache::instance().addSpriteFramesWithFile("injectionsheet.plist");
    injection = add(spriteFrame("1.png").at(254.33f, 139.00f).rotation(45).hidden());
}

// --- callbacks -----------------------------------------------------------------------------------

void TargetShowScene::after(Node* runner, float seconds, std::function<void()> then) {
    // The delay runs as an action on runner. Runners such as camera are hidden while they count,
    // so visibility does not matter, but the node has to stay in the scene until the callback has
    // run.
    runner->runAction(seq(delay(seconds), call(std::move(then))));
}

// Called by the timer that the first stroke starts; flagCut3 and flagCut4 follow the second and
// third in the same way.
void TargetShowScene::flagCut2() {
    cutStep2 = true;
}
void TargetShowScene::flagCut3() {
    cutStep3 = true;
}
void TargetShowScene::flagCut4() {
    cutStep4 = true;
}

void TargetShowScene::showSplash() {
    camera->setVisible(false);
    cameraPicture->setVisible(false);
    splash->setVisible(true);
    // Four frames at 0.3 s last 1.2 s, so the 1.5 s wait changes scene 0.3 s after the animation
    // ends.
    splash->runAction(Animation("splashf%d.png", 4, 0.3f));
    after(camera, 1.5f, [this] { miniGame2(); });
}

void TargetShowScene::disableInjection() {
    injection->setVisible(false);
    splash->setVisible(true);
    splash->runAction(Animation("splashf%d.png", 4, 0.3f));
    after(camera, 1.5f, [this] { miniGame3(); });
}

void TargetShowScene::miniGame2() {
    routes::targetShowToGermsLayer();
}
void TargetShowScene::miniGame3() {
    routes::targetShowToFlappy();
}

// Touches are tested against bounding boxes, which do not depend on visibility, so hiding the
// targets is not enough and choiceOpen has to go false too. That also keeps one touch from
// choosing a second target further down onTouchesBegan.
void TargetShowScene::chosen() {
    for (Sprite* target : targets) target->setVisible(false);
    choiceOpen = false;
}

// cutterTip is a child of cutter, so its box is in the cutter's coordinates. The mark's position
// is taken to world space and from there into the cutter's space before the two are compared. The
// mark counts as a single point, and it can be hit while still hidden.
bool TargetShowScene::tipOn(const Node* mark) const {
    Vec2 world = mark->parent()->convertToWorldSpace(mark->position());
    return cutterTip->boundingBox().containsPoint(cutter->convertToNodeSpace(world));
}

// --- touches -------------------------------------------------------------------------------------

void TargetShowScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (choiceOpen && flagtarget1 && targets[0]->boundingBox().containsPoint(p)) {
        chosen();
        routes::targetShowToHammerGame();
        flagtarget1 = false;
    }
    if (choiceOpen && flagtarget2 && targets[1]->boundingBox().containsPoint(p)) {
        chosen();
        flagtarget2 = false;
        pointer->setVisible(true);
        cutter->setVisible(true);
        cutterActive = true;
        cutStep1 = true;
    }
    if (choiceOpen && flagtarget3 && targets[2]->boundingBox().containsPoint(p)) {
        chosen();
        flagtarget3 = false;
        injection->setVisible(true);
        // Six frames at 0.3 s take 1.8 s; the splash follows at 2.2 s.
        injection->runAction(Animation("%d.png", 6, 0.3f));
        after(injection, 2.2f, [this] { disableInjection(); });
    }
    // Tag 1 means the cutter is held, and a drag has to begin on it. Clearing cutterActive at the
    // end keeps it from being grabbed while it slides away.
    if (cutterActive && cutter->isVisible() && cutter->boundingBox().containsPoint(p))
        cutter->setTag(1);
}

// The hub's strokes are silent.
void TargetShowScene::onTouchesMoved(TouchSet touches) {
    if (cutter->tag() != 1) return;
    cutter->setPosition(touchPoint(touches));
    // The first two strokes both aim at the second mark.
    if (cutStep1 && tipOn(cut2)) {
        // The second stroke is armed 0.1 s later and not here, because it tests the same mark and
        // would pass within this very call. With the tip resting on the mark, a move 0.05 s later
        // does nothing and one at 0.12 s makes the second stroke.
        pointer->setVisible(false);
        cut1->setVisible(true);
        cutStep1 = false;
        after(cut1, 0.1f, [this] { flagCut2(); });
    }
    if (cutStep2 && tipOn(cut2)) {
        cut2->setVisible(true);
        cutStep2 = false;
        after(cut1, 0.1f, [this] { flagCut3(); });
    }
    if (cutStep3 && tipOn(cut3)) {
        cut3->setVisible(true);
        cutStep3 = false;
        after(cut1, 0.1f, [this] { flagCut4(); });
    }
    if (cutStep4 && tipOn(cut4)) {
        // The picture of the whole cut replaces the three partial ones.
        cut1->setVisible(false);
        cut2->setVisible(false);
        cut3->setVisible(false);
        cut4->setVisible(true);
        cutStep4 = false;
        cutDone = true;
    }
}

void TargetShowScene::onTouchesEnded(TouchSet touches) {
    if (cutter->tag() != 1) return;
    // The cutter is let go whatever the progress. The step flags keep their state, so an
    // unfinished cut goes on when it is picked up again.
    cutter->setTag(0);
    // Between two strokes no stroke is armed for a tenth of a second; only a whole cut brings
    // the camera.
    if (cutStep1 || cutStep2 || cutStep3 || cutStep4 || !cutDone) return;
    cutterActive = false;
    cutter->runAction(moveTo(0.5f, {-120, cutter->positionY()}));
    cut4->setVisible(false);
    camera->setVisible(true);
    cameraPicture->setVisible(true);
    camera->runAction(moveTo(2.5f, {554, 280}));
    // The camera takes 2.5 s to come down, so the splash starts 0.3 s after it stops. The
    // injection is idle on this path, since target 3 cannot be chosen in the same visit.
    after(injection, 2.8f, [this] { showSplash(); });
}

}  // namespace tandrimo
