// The germ cleaning game: the pipe washing where its spray lands, the vacuum and the laser each
// answering only once faded in, the suction point, laser taps that zap what lies under the tip,
// the monster sounds every 3 s while germs remain, and the hand-over by the hub's flags.
#include <gtest/gtest.h>

#include "game/storylines/tummy/germs_layer.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using tandrimo::GermsLayer;
using tandrimo::TargetShowScene;

namespace {

struct Cleaning : Booted<GermsLayer> {
    Node* pipe = one("germ/water-pipe.png");
    Node* web = one("germ/dirt/detolwater/web.png");
    Node* vacuum = one("germ/vacume.png");
    Node* nozzle = one("germ/vacume2.png");
    Node* laser = one("germ/lazer.png");
    Node* beam = one("germ/lazer/lazer.png");
    Node* tip = one("germ/lazer/lazer-tip.png");
    Node* pipeBubble = one("germ/thinking/1.png");
    Node* vacuumBubble = one("germ/thinking/2.png");
    Node* laserBubble = one("germ/thinking/3.png");
    std::vector<Node*> stains = allStains();
    std::vector<Node*> dirts = allDirt();
    std::vector<Node*> stillGerms = d.find("germ/dirt/jerm/10.png");

    std::vector<Node*> allStains() {
        std::vector<Node*> out = {one("germ/dirt/detolwater/web.png")};
        for (int n = 11; n <= 15; ++n)
            out.push_back(one("germ/dirt/detolwater/" + std::to_string(n) + ".png"));
        return out;
    }
    std::vector<Node*> allDirt() {
        std::vector<Node*> out;
        for (int n = 1; n <= 9; ++n)
            out.push_back(one("germ/dirt/vacum/" + std::to_string(n) + ".png"));
        return out;
    }
    std::vector<Node*> germs() {
        std::vector<Node*> out;
        for (int n : {10, 1, 2, 3, 4, 5})
            for (Node* g : d.find("germ/dirt/jerm/" + std::to_string(n) + ".png")) out.push_back(g);
        return out;
    }
    size_t loopsPlaying() { return d.audio().loopingEffects().size(); }
    void toLaser() {
        walk::tummy::washStains(d);
        walk::tummy::vacuumDirt(d);
        d.wait(1.1);
    }
    size_t monsterSounds() {
        size_t n = 0;
        for (const Event* e : d.events().effects())
            if (e->path.rfind("sounds/monstersound ", 0) == 0) ++n;
        return n;
    }
};

}  // namespace

TEST(TummyGermsLayer, SetUpLaysOutTheDirtWithThePipeFirst) {
    Cleaning s;
    EXPECT_FALSE(s.d.audio().musicPlaying());
    EXPECT_TRUE(s.d.events().hostCalls().empty());
    EXPECT_EQ(s.stains.size(), 6u);
    EXPECT_EQ(s.dirts.size(), 9u);
    EXPECT_EQ(s.germs().size(), 12u);
    EXPECT_TRUE(s.pipe->isVisible());
    EXPECT_EQ(s.vacuum->opacity(), 0);
    EXPECT_EQ(s.laser->opacity(), 0);
    for (Node* b : {s.pipeBubble, s.vacuumBubble, s.laserBubble}) {
        EXPECT_EQ(b->opacity(), 0);
        expectNear(b->position(),
                   {640 - b->contentSize().width / 2, 960 - b->contentSize().height});
    }
    EXPECT_TRUE(s.d.events().warnings().empty()) << s.d.events().warnings().front();
}

TEST(TummyGermsLayer, TheSprayWashesOnlyWhereItLands) {
    // The web covers 120..520 x 280..680; the spray lands 128 right of and 24 above the finger.
    struct Case {
        Vec2 finger;
        bool washes;
    };
    for (const Case& c :
         {Case{{392, 400}, true}, Case{{394, 400}, false}, Case{{200, 656}, true},
          Case{{200, 658}, false}, Case{{-8, 256}, true}, Case{{-10, 256}, false}}) {
        SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
        Cleaning s;
        s.down(centre(s.pipe));
        s.move(c.finger);
        expectNear(s.pipe->position(), c.finger);
        s.d.wait(1);
        EXPECT_EQ(s.web->opacity(), c.washes ? 0 : 255);
        s.up(c.finger);
    }
}

TEST(TummyGermsLayer, ThePipeStaysUntilEveryStainIsWashedThenTheVacuumFadesIn) {
    Cleaning s;
    // Neither the vacuum nor the laser answers while transparent, though both are enabled.
    s.d.tap(s.vacuum->position());
    EXPECT_NE(s.vacuum->tag(), 1);
    EXPECT_EQ(s.played("sounds/vaccum.mp3"), 0u);
    EXPECT_NE(s.laser->tag(), 1);
    EXPECT_EQ(s.tip->opacity(), 0);

    s.down(centre(s.pipe));
    auto shower = dynamic_cast<tdm::ParticleSystem*>(s.one("germ/showerParticle.plist"));
    EXPECT_TRUE(shower->isActive());
    EXPECT_EQ(s.loopsPlaying(), 1u);
    s.d.wait(0.5);
    EXPECT_EQ(s.pipeBubble->opacity(), 255);
    Vec2 onWeb = s.web->position() - Vec2(128, 24);
    s.move(onWeb);
    s.up(onWeb);
    EXPECT_FALSE(shower->isActive());
    EXPECT_EQ(s.loopsPlaying(), 0u);
    EXPECT_EQ(s.pipeBubble->opacity(), 0);
    expectNear(s.pipe->position(), onWeb);  // five stains still to go

    walk::tummy::washStains(s.d);
    s.d.wait(0.25);
    // Half faded in: still no answer.
    EXPECT_GT(s.vacuum->opacity(), 0);
    EXPECT_LT(s.vacuum->opacity(), 255);
    s.d.tap(centre(s.vacuum));
    EXPECT_EQ(s.played("sounds/vaccum.mp3"), 0u);
    s.d.wait(0.3);
    EXPECT_EQ(s.vacuum->opacity(), 255);
    s.d.wait(0.5);  // the pipe's 1 s slide
    EXPECT_FLOAT_EQ(s.pipe->positionX(), -s.pipe->contentSize().width);
    // The pipe no longer answers.
    size_t showers = s.played("sounds/shower_sound.wav");
    s.down(centre(s.pipe));
    s.up(centre(s.pipe));
    EXPECT_EQ(s.played("sounds/shower_sound.wav"), showers);
}

TEST(TummyGermsLayer, TheVacuumSucksAtItsNozzleAndLeavesWhenTheDirtIsGone) {
    Cleaning s;
    walk::tummy::washStains(s.d);
    s.d.wait(0.6);
    Node* piece = s.dirts[0];  // "1.png", still
    Vec2 at = centre(s.vacuum);
    s.down(at);
    ASSERT_EQ(s.vacuum->tag(), 1);
    expectNear(s.vacuum->position(), at);
    expectNear(s.nozzle->position(), at + Vec2(96, 24));
    EXPECT_TRUE(s.d.audio().loopingEffects().size() == 1u);
    // Just beside the piece: nothing; on it: it shrinks into the nozzle.
    Vec2 beside = piece->position() - Vec2(96, 24) + Vec2(31, 0);
    s.move(beside);
    EXPECT_EQ(piece->opacity(), 255);
    Vec2 on = piece->position() - Vec2(96, 24);
    s.move(on);
    EXPECT_EQ(piece->opacity(), 250);
    s.d.wait(1);
    EXPECT_FLOAT_EQ(piece->scale(), 0);
    expectNear(piece->position(), on + Vec2(96, 24));
    s.up(on);
    EXPECT_EQ(s.loopsPlaying(), 0u);
    expectNear(s.vacuum->position(), on);  // eight pieces left
    EXPECT_EQ(s.laser->opacity(), 0);

    walk::tummy::vacuumDirt(s.d);
    s.d.wait(0.5);
    EXPECT_EQ(s.laser->opacity(), 255);
    s.d.wait(0.5);
    EXPECT_FLOAT_EQ(s.vacuum->positionX(), -s.vacuum->contentSize().width);
}

TEST(TummyGermsLayer, ALaserTapZapsWhatLiesUnderItsTip) {
    Cleaning s;
    s.toLaser();
    ASSERT_EQ(s.laser->opacity(), 255);
    Node* still = s.stillGerms[0];  // (448, 480)
    // A tap anywhere brings the laser; away from every germ it zaps nothing.
    Vec2 empty{600, 900};
    s.down(empty);
    expectNear(s.laser->position(), {600 + 0.29f * 640, 900 - 0.13f * 960});
    expectNear(s.tip->position(), empty);
    EXPECT_EQ(s.beam->opacity(), 255);
    EXPECT_EQ(s.played("sounds/killing white blood cells.wav"), 0u);
    // Sliding the finger does not move it.
    s.move(still->position());
    expectNear(s.tip->position(), empty);
    EXPECT_EQ(still->opacity(), 255);
    s.up(still->position());
    EXPECT_EQ(s.beam->opacity(), 0);

    s.down(still->position());
    EXPECT_EQ(s.played("sounds/killing white blood cells.wav"), 1u);
    s.d.wait(0.5);
    EXPECT_EQ(still->opacity(), 0);
    EXPECT_EQ(s.beam->opacity(), 0);
    EXPECT_EQ(s.tip->opacity(), 0);
    expectNear(still->position(), {448, 480});
    s.up(still->position());
    // The next tap makes the beam opaque again.
    s.down(empty);
    EXPECT_EQ(s.beam->opacity(), 255);
    s.up(empty);
}

TEST(TummyGermsLayer, OneTapZapsEveryGermUnderTheTipAndAZappedGermStopsWandering) {
    Cleaning s;
    s.toLaser();
    std::vector<Node*> germs = s.germs();
    Node* a = germs[4];  // a wanderer
    Node* b = germs[5];
    // Bring two together by hand, the way their wandering sometimes does.
    a->stopAllActions();
    b->stopAllActions();
    a->setPosition(300, 300);
    b->setPosition(305, 302);
    s.d.tap({302, 301});
    EXPECT_EQ(s.played("sounds/killing white blood cells.wav"), 2u);
    s.d.wait(1);
    EXPECT_EQ(a->opacity(), 0);
    EXPECT_EQ(b->opacity(), 0);
    expectNear(a->position(), {300, 300});

    // A wanderer caught where its hops have taken it stays there.
    Node* c = germs[6];
    s.d.tap(c->position());
    Vec2 caught = c->position();
    s.d.wait(3);
    expectNear(c->position(), caught);
}

TEST(TummyGermsLayer, TheLastZapSendsTheLaserOffAndHandsOverByTheFlags) {
    struct Case {
        bool one, two, three;
        const char* next;
    };
    for (const Case& c : {Case{true, false, true, "TargetShowScene/1"},
                          Case{false, false, false, "StichingScene/1"}}) {
        SCOPED_TRACE(c.next);
        Cleaning s;
        TargetShowScene::flagtarget1 = c.one;
        TargetShowScene::flagtarget2 = c.two;
        TargetShowScene::flagtarget3 = c.three;
        s.toLaser();
        walk::tummy::zapGerms(s.d);
        EXPECT_EQ(s.sceneChanges().size(), 1u);
        s.d.wait(1);
        EXPECT_FLOAT_EQ(s.laser->positionX(), -s.laser->contentSize().width);
        s.d.wait(0.7);  // 1.8 s after the last release
        EXPECT_EQ(s.sceneChanges().size(), 1u);
        s.d.wait(0.15);
        EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"GermsLayer/0", c.next}));
    }
}

TEST(TummyGermsLayer, MonstersGrowlEveryThreeSecondsWhileGermsRemain) {
    Cleaning s;
    s.d.wait(2.9);
    EXPECT_EQ(s.monsterSounds(), 0u);
    s.d.wait(0.2);
    EXPECT_EQ(s.monsterSounds(), 1u);
    s.d.wait(3);
    EXPECT_EQ(s.monsterSounds(), 2u);

    s.toLaser();
    walk::tummy::zapGerms(s.d);
    size_t atLastZap = s.monsterSounds();
    s.d.wait(1.5);  // still in the scene, as the laser leaves
    s.d.wait(8);
    EXPECT_LE(s.monsterSounds(), atLastZap + 1);
}

TEST(TummyGermsLayer, AQuickTapLeavesNoBubbleAndAQuickSecondZapIsOpaque) {
    Cleaning s;
    s.d.tap(centre(s.pipe));  // let go before the bubble has finished popping up
    s.d.wait(1);
    EXPECT_EQ(s.pipeBubble->opacity(), 0);

    s.toLaser();
    Node* still = s.stillGerms[0];
    s.d.tap(still->position());
    // Straight after a zap, while the beam is still fading: this tap has it opaque again.
    s.down({600, 900});
    s.d.step();
    EXPECT_EQ(s.beam->opacity(), 255);
    EXPECT_EQ(s.tip->opacity(), 255);
    s.up({600, 900});
    s.d.wait(1);
    EXPECT_EQ(s.laserBubble->opacity(), 0);
}

// A second finger on the pipe or the vacuum while the first still holds it restarts the tool's
// loop without leaving the first one playing: once both fingers are up, all is quiet.
TEST(TummyGermsLayer, ASecondFingerOnAToolLeavesOneLoopPlaying) {
    struct Case {
        const char* tool;
        const char* sound;
    };
    for (const Case& c :
         {Case{"pipe", "sounds/shower_sound.wav"}, Case{"vacuum", "sounds/vaccum.mp3"}}) {
        SCOPED_TRACE(c.tool);
        Cleaning s;
        Node* tool = s.pipe;
        if (std::string(c.tool) == "vacuum") {
            walk::tummy::washStains(s.d);
            s.d.wait(0.6);
            tool = s.vacuum;
        }
        Vec2 at = centre(tool);
        s.d.touch(TouchPhase::Began, at, 0);
        s.d.touch(TouchPhase::Began, at + Vec2(5, 0), 1);
        s.d.step();
        EXPECT_EQ(s.played(c.sound), 2u);
        EXPECT_EQ(s.loopsPlaying(), 1u);
        s.d.touch(TouchPhase::Ended, at + Vec2(5, 0), 1);
        s.d.touch(TouchPhase::Ended, at, 0);
        s.d.step();
        EXPECT_EQ(s.loopsPlaying(), 0u);
    }
}
