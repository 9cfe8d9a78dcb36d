/*
 * Cleans a dirty scene with three tools that share one pattern: a list of sprites still to be
 * removed, an enabled flag, and a tag that is 1 while a finger holds the tool. Touch-began picks a
 * tool up, touch-moved works the pipe and the vacuum, and the laser fires on the touch itself.
 * Touch-ended lets go and calls the tool's leaving method, which does nothing more than drop the
 * bubble, if that, until the list is empty. Then it slides the tool out and fades in the next, or
 * after the laser changes the scene. Full opacity doubles as the sign that a tool or target can be
 * used.
 */
#include "game/storylines/tummy/germs_layer.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {

// Removes `item` from `list`, keeping the order of the rest.
void forget(std::vector<Sprite*>& list, Sprite* item) {
    // Takes the sprite off the list only; the sprite stays in the scene to finish its fade or
    // shrink.
    std::erase(list, item);
}

}  // namespace

bool GermsLayer::setUp() {
    audio().stopBackgroundMusic();
    // All three are enabled from the start. What holds back the vacuum and the laser is their
    // opacity of 0, since a touch takes them only at 255.
    pipeEnabled = vacuumEnabled = laserEnabled = true;

    add(sprite("germ/inside.png").at(0.5f * w, 0.5f * h));
    Sprite* web = add(sprite("germ/dirt/detolwater/web.png").at(0.5f * w, 0.5f * h).opacity(255));
    struct Stain {
        const char* image;
        Vec2 at;
        float scale;
    };
    const Stain stainTable[5] = {
        {"germ/dirt/detolwater/11.png", {0.728438f * w, 0.38125f * h}, 0.5f},
        {"germ/dirt/detolwater/12.png", {0.409688f * w, 0.2825f * h}, 0.8f},
        {"germ/dirt/detolwater/13.png", {0.569375f * w, 0.683333f * h}, 0.7f},
        {"germ/dirt/detolwater/14.png", {0.933125f * w, 0.479167f * h}, 0.6f},
        {"germ/dirt/detolwater/15.png", {0.264376f * w, 0.491875f * h}, 1.0f},
    };
    // The web counts as one more stain, so the pipe cannot leave before it is washed off as well.
    stains.push_back(web);
    for (const Stain& s : stainTable)
        stains.push_back(add(sprite(s.image).at(s.at).scale(s.scale).opacity(255)));

    vacuum = add(sprite("germ/vacume.png").anchor(0.75f, 0.75f).at(0.5f * w, 0.5f * h).opacity(0));
    Size v = vacuum->contentSize();
    // This sprite stays hidden and serves as a marker for the suction point. It belongs to the
    // scene, not to the vacuum, so its position can be compared with the dirt directly; each touch
    // and move sets it anew.
    nozzle = add(sprite("germ/vacume2.png").at(0.85f * v.width, 0.775f * v.height).hidden());
    auto smoke = ParticleSystem::createSmoke();
    smoke->setPosition(0.875f * v.width, 0.775f * v.height);
    smoke->setLife(0.5f);
    smoke->setStartColor({1, 1, 1, 0.5f});
    smoke->setEndColor({1, 1, 1, 1});
    vacuumSmoke = vacuum->addChild(smoke);
    vacuumSmoke->stopSystem();

    struct Dirt {
        const char* image;
        Vec2 at;
        bool pulses;
    };
    const Dirt dirtTable[9] = {
        {"germ/dirt/vacum/4.png", {0.4f * w, 0.7f * h}, true},
        {"germ/dirt/vacum/8.png", {0.85f * w, 0.3f * h}, true},
        {"germ/dirt/vacum/5.png", {0.8f * w, 0.65f * h}, true},
        {"germ/dirt/vacum/1.png", {0.25f * w, 0.3f * h}, false},
        {"germ/dirt/vacum/3.png", {0.5f * w, 0.4f * h}, false},
        {"germ/dirt/vacum/6.png", {0.5f * w, 0.25f * h}, false},
        {"germ/dirt/vacum/7.png", {0.35f * w, 0.5f * h}, false},
        {"germ/dirt/vacum/2.png", {0.2f * w, 0.65f * h}, false},
        {"germ/dirt/vacum/9.png", {0.65f * w, 0.73f * h}, false},
    };
    for (const Dirt& d : dirtTable) {
        Sprite* piece = add(sprite(d.image).at(d.at));
        if (d.pulses) piece->runAction(pulse(0.8f, 1.0f, 1));
        dirts.push_back(piece);
    }

    for (Vec2 at : {Vec2{0.7f * w, 0.5f * h}, Vec2{0.4f * w, 0.62f * h}, Vec2{0.1f * w, 0.35f * h},
                    Vec2{0.65f * w, 0.2f * h}})
        germs.push_back(add(sprite("germ/dirt/jerm/10.png").at(at).opacity(255)));

    struct Wanderer {
        const char* image;
        bool randomStart;
        Vec2 at;
        float scale;
    };
    const Wanderer wanderers[8] = {
        {"germ/dirt/jerm/1.png", false, {0.4f * w, 0.25f * h}, 0.75f},
        {"germ/dirt/jerm/2.png", false, {0.7f * w, 0.8f * h}, 0.65f},
        {"germ/dirt/jerm/3.png", false, {0.7f * w, 0.8f * h}, 0.55f},
        {"germ/dirt/jerm/4.png", false, {0.7f * w, 0.8f * h}, 1.0f},
        {"germ/dirt/jerm/5.png", false, {0.7f * w, 0.8f * h}, 1.0f},
        {"germ/dirt/jerm/2.png", true, {}, 0.25f},
        {"germ/dirt/jerm/3.png", true, {}, 0.75f},
        {"germ/dirt/jerm/4.png", true, {}, 0.5f},
    };
    // These eight join the four still germs in one list, so the laser treats both kinds alike. The
    // first three columns give image, random start and fixed place; the place is left empty where
    // the start is random.
    for (const Wanderer& g : wanderers) {
        Vec2 at = g.randomStart ? GetrandomGermPosition(kCleaningGerms) : g.at;
        Sprite* germ = add(sprite(g.image).at(at).scale(g.scale));
        // The first hop keeps the set-up size; every later one picks a new size.
        Vec2 to = GetrandomGermPosition(kCleaningGerms);
        float hop = 3 * random01();
        germ->runAction(seq(moveTo(hop, to), call([](Node* n) { MoveGerms(n, kCleaningGerms); })));
        germs.push_back(germ);
    }

    laser = add(sprite("germ/lazer.png").anchor(0.25f, 0.8f).at(0.5f * w, 0.5f * h).opacity(0));
    // The beam is a child of the laser and moves with it, while the tip is placed in the scene
    // itself because its position is tested against the germs' boxes.
    beam = laser->add(sprite("germ/lazer/lazer.png").opacity(0));
    beam->setPosition(-0.4f * beam->contentSize().width, 0.97f * laser->contentSize().height);
    laserTip = add(sprite("germ/lazer/lazer-tip.png").at(laser->position()).opacity(0));

    auto zap = ParticleSystem::createSmoke();
    zap->setPosition(0.5f * w, 0.5f * h);
    zap->setLife(0.5f);
    zap->setDuration(0.5f);
    zap->setStartColor({166 / 255.0f, 166 / 255.0f, 166 / 255.0f, 1});
    zap->setEndColor({0, 0, 0, 1});
    zap->setGravity({0, 100});
    zap->setEmissionRate(250);
    // One emitter serves both the washed stains and the zapped germs. It is moved to each target
    // in turn, so when several go at once it ends at the last.
    zapSmoke = addChild(zap, 0);
    zapSmoke->stopSystem();

    waterPipe = add(sprite("germ/water-pipe.png").anchor(0.75f, 0.8f).at(0.5f * w, 0.5f * h).z(1));
    Size pipe = waterPipe->contentSize();
    auto spray = ParticleSystem::create("germ/showerParticle.plist");
    spray->setPosition(0.875f * pipe.width, 0.92f * pipe.height);
    spray->setScale(0.2f);
    spray->setStartSize(1);
    spray->setEndSize(50);
    spray->setEmissionRate(200);
    spray->setGravity({0, -1000});
    spray->setRotation(-60);
    spray->setRadialAccel(500);
    spray->setStartColor({0, 1, 0, 1});
    spray->setEndColor({0, 1, 0, 1});
    shower = waterPipe->addChild(spray);
    shower->stopSystem();

    auto bubble = [this](const char* image) {
        // Added first and placed afterwards, because the place in the top right corner depends on
        // the image's own size. A bubble 100 wide and 80 high on a 640 by 960 screen is put at
        // 590, 880.
        Sprite* b = add(sprite(image).opacity(0));
        Size s = b->contentSize();
        b->setPosition(w - s.width / 2, h - s.height);
        return b;
    };
    laserBubble = bubble("germ/thinking/3.png");
    vacuumBubble = bubble("germ/thinking/2.png");
    pipeBubble = bubble("germ/thinking/1.png");

    AudioEngine& sound = audio();
    for (int k = 1; k <= 5; ++k) {
        std::string path = numbered("sounds/monstersound %d.wav", k);
        sound.preloadEffect(path);
    }
    sound.preloadEffect("sounds/shower_sound.wav");
    sound.preloadEffect("sounds/vaccum.mp3");
    sound.preloadEffect("sounds/killing white blood cells.wav");

    runAction(seq(delay(3), call([this] { playRandomSound(); })));
    return true;
}

void GermsLayer::playRandomSound() {
    // The namespace is needed: the plain name would find this method instead of the shared helper.
    // The condition reads the list when it is called, so it turns false once the last germ is
    // zapped.
    tandrimo::playRandomSound(RandomSounds::Monsters, this, [this] { return !germs.empty(); });
}

void GermsLayer::dropBubble(Node* bubble) {
    // Actions stop first, or a pop-up still running would write its scale and opacity over the
    // zeros.
    bubble->stopAllActions();
    bubble->setScale(0);
    bubble->setOpacity(0);
}

// --- touches -------------------------------------------------------------------------------------

void GermsLayer::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // Opacity must be exactly 255, so the vacuum cannot be grabbed while it is still fading in.
    if (vacuumEnabled && vacuum->opacity() == 255 && vacuum->boundingBox().containsPoint(p)) {
        vacuum->setPosition(p);
        // The offset from the finger must match the one used while dragging. On a 640 by 960
        // screen it is 96 to the right and 24 up.
        nozzle->setPosition(p.x + 0.15f * w, p.y + 0.025f * h);
        vacuumSmoke->resetSystem();
        // A second finger on the vacuum must not leave the first one's loop playing for good.
        if (vacuum->tag() == 1) audio().stopEffect(vacuumSound);
        vacuum->setTag(1);
        vacuumSound = audio().playEffect("sounds/vaccum.mp3", true);
        Thinkingstartscaleandfade(vacuumBubble);
    }
    // The laser needs no hit on itself: it comes to wherever the finger goes down.
    if (laserEnabled && laser->opacity() == 255) {
        laser->setTag(1);
        laser->setPosition(p.x + 0.29f * w, p.y - 0.13f * h);
        laserTip->setPosition(p);
        // Still fading from the last zap: opaque again for this one.
        beam->stopAllActions();
        laserTip->stopAllActions();
        beam->setOpacity(255);
        laserTip->setOpacity(255);
        Thinkingstartscaleandfade(laserBubble);
        // Comes last because it reads the tip's position and wants both tip and beam at full
        // opacity. The laser has no part in touch-moved, so each touch zaps once.
        Killgerms();
    }
    if (pipeEnabled && waterPipe->isVisible() && waterPipe->boundingBox().containsPoint(p)) {
        // The same for the pipe's shower.
        if (waterPipe->tag() == 1) audio().stopEffect(showerSound);
        waterPipe->setTag(1);
        shower->resetSystem();
        showerSound = audio().playEffect("sounds/shower_sound.wav", true);
        Thinkingstartscaleandfade(pipeBubble);
    }
}

void GermsLayer::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // The tag is set only by a touch that passed the tests in onTouchesBegan, so opacity and hit
    // need no second look here.
    if (vacuumEnabled && vacuum->tag() == 1) {
        vacuum->setPosition(p);
        nozzle->setPosition(p.x + 0.15f * w, p.y + 0.025f * h);
        removeVacumdirts();
    }
    if (pipeEnabled && waterPipe->tag() == 1) {
        waterPipe->setPosition(p);
        Cleannazlaandweb(p);
    }
}

void GermsLayer::onTouchesEnded(TouchSet touches) {
    // Each tool is checked by its tag, so one that was not held is left alone. The looping sounds
    // have to be stopped here, as nothing else ends them when the finger lifts.
    if (vacuum->tag() == 1) {
        vacuum->setTag(0);
        dropBubble(vacuumBubble);
        vacuumSmoke->stopSystem();
        audio().stopEffect(vacuumSound);
        Vacumegoingoufscreen();
    }
    if (laser->tag() == 1) {
        laser->setTag(0);
        beam->setOpacity(0);
        laserTip->setOpacity(0);
        Lazergoingoutofscreen();
        dropBubble(laserBubble);
    }
    if (waterPipe->tag() == 1) {
        waterPipe->setTag(0);
        shower->stopSystem();
        audio().stopEffect(showerSound);
        Detolwaterpipegoingoutofscreen();
    }
}

// --- the tools' work -----------------------------------------------------------------------------

// The spray lands up and to the right of the finger.
void GermsLayer::Cleannazlaandweb(Vec2 point) {
    Vec2 spray{point.x + 0.2f * w, point.y + 0.025f * h};
    // Walks a copy, because forget changes the real list during the loop.
    for (Sprite* item : std::vector<Sprite*>(stains)) {
        if (item->opacity() != 255 || !item->boundingBox().containsPoint(spray)) continue;
        zapSmoke->setPosition(item->position());
        zapSmoke->resetSystem();
        item->runAction(fadeTo(1, 0));
        // Forgotten when its fade begins, not when it ends. The pipe may therefore leave while the
        // last stain is still fading.
        forget(stains, item);
    }
}

void GermsLayer::removeVacumdirts() {
    Vec2 suction = nozzle->position();
    for (Sprite* piece : std::vector<Sprite*>(dirts)) {
        if (piece->opacity() != 255 || !piece->boundingBox().containsPoint(suction)) continue;
        // Ends the pulse some pieces run, which would otherwise fight the shrinking. The piece
        // then flies to where the nozzle is now and does not follow it afterwards.
        piece->stopAllActions();
        piece->setOpacity(250);  // never taken twice
        piece->runAction(spawn(scaleTo(1, 0), moveTo(1, suction)));
        forget(dirts, piece);
    }
}

void GermsLayer::Killgerms() {
    std::vector<Sprite*> zapped;
    for (Sprite* germ : std::vector<Sprite*>(germs)) {
        if (laserTip->opacity() != 255 || beam->opacity() != 255 || germ->opacity() != 255 ||
            !germ->boundingBox().containsPoint(laserTip->position()))
            continue;
        forget(germs, germ);
        zapSmoke->setPosition(germ->position());
        zapSmoke->resetSystem();
        // Stops the wandering, so the germ fades on the spot and no further hop is started.
        germ->stopAllActions();
        audio().playEffect("sounds/killing white blood cells.wav", false);
        zapped.push_back(germ);
    }
    // Only after the scan, so that one tap zaps every germ under the tip.
    if (zapped.empty()) return;
    for (Sprite* germ : zapped) germ->runAction(fadeTo(0.5f, 0));
    beam->runAction(fadeTo(0.5f, 0));
    laserTip->runAction(fadeTo(0.5f, 0));
}

// --- tools leaving -------------------------------------------------------------------------------

void GermsLayer::Detolwaterpipegoingoutofscreen() {
    // Done before the test for remaining stains, so the bubble goes away each time the pipe is
    // released. The vacuum's bubble is dropped by its caller instead.
    dropBubble(pipeBubble);
    if (!stains.empty()) return;  // the pipe waits where it was dropped
    // Slides out to the left at the height where it was let go, while the vacuum fades in at the
    // same time.
    waterPipe->runAction(moveTo(1, {-waterPipe->contentSize().width, waterPipe->positionY()}));
    pipeEnabled = false;
    vacumestartfadein();
}

void GermsLayer::Vacumegoingoufscreen() {
    if (!dirts.empty()) return;
    vacuum->runAction(moveTo(1, {-vacuum->contentSize().width, vacuum->positionY()}));
    // From here on a touch cannot pick the vacuum up again, even though its opacity stays at 255.
    vacuumEnabled = false;
    dropBubble(vacuumBubble);
    lazerstartfadein();
}

void GermsLayer::Lazergoingoutofscreen() {
    dropBubble(laserBubble);
    if (!germs.empty()) return;
    laser->runAction(moveTo(1, {-laser->contentSize().width, laser->positionY()}));
    laserEnabled = false;
    // Runs beside the one-second slide, so the scene stays for another 0.8 seconds after the laser
    // has gone. With laserEnabled false no later touch can start this a second time.
    laser->runAction(seq(delay(1.8f), call([this] { changeScene(); })));
}

void GermsLayer::vacumestartfadein() {
    vacuum->runAction(fadeTo(0.5f, 255));
}

void GermsLayer::lazerstartfadein() {
    laser->runAction(fadeTo(0.5f, 255));
}

void GermsLayer::changeScene() {
    routes::germsLayerDone();
}

}  // namespace tandrimo
