// The tummy stitching: the skin closing frame by frame, the tools coming 3.5 s in, the machine
// following the finger only while it is on the machine, ten stitches strictly in point order
// (four of them on one spot), and the last one's sparkle and 3 s fade to the ending.
#include <gtest/gtest.h>

#include "game/shell/progress.h"
#include "game/storylines/tummy/stiching_scene.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using tandrimo::StichingScene;

namespace {

struct Stitching : Booted<StichingScene> {
    Node* openWound = one("tummyoperationscene/second/6.png");
    tdm::Sprite* skin = dynamic_cast<tdm::Sprite*>(one("w5.png"));
    Node* closed = one("tummyoperationscene/tool/tummy.png");
    tdm::Sprite* stitches = dynamic_cast<tdm::Sprite*>(one("f1.png"));
    Node* machine = one("tummyoperationscene/stiches/stiching-machine.png");
    Node* needle = one("tummyoperationscene/stiches/nidel.png");
    tdm::ParticleSystem* burst = dynamic_cast<tdm::ParticleSystem*>(one("rainbow magicals.plist"));
    Vec2 at;

    // The finger that brings the needle's middle onto `point` (the needle hangs 83 above it).
    static Vec2 fingerFor(Vec2 point) { return point - Vec2(6, 53); }
    static Vec2 point(int i) {
        const float rows[10] = {0.3f, 0.2f, 0.1f, 0, 0, 0, 0, -0.1f, -0.2f, -0.3f};
        return {350, 450 + 400 * rows[i]};
    }
    void grab() {
        at = centre(machine);
        down(at);
    }
    // Once the needle has finished its turn, slides the held machine so that it meets `to`.
    void slideTo(Vec2 to) {
        d.wait(0.5);
        walk::slide(d, at, fingerFor(to), 10);
        at = fingerFor(to);
    }
    size_t stitchSounds() { return played("sounds/stitch.wav"); }
};

}  // namespace

TEST(TummyStitching, SetUpResetsTheStitchStateAndSilencesTheScene) {
    tandrimo::stichingsound = 7;
    tandrimo::stichingpointindex = 9;
    Stitching s;
    EXPECT_EQ(tandrimo::stichingsound, 0);
    EXPECT_EQ(tandrimo::stichingpointindex, 0);
    auto mid = s.d.events().hostCalls("showChartBoostInterstital");
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0]->arg, "mid");
    EXPECT_FALSE(s.d.audio().musicPlaying());
    expectNear(s.openWound->position(), {326, 464});
    EXPECT_TRUE(s.skin->isVisible());
    for (Node* n : {s.closed, static_cast<Node*>(s.stitches), s.machine, s.needle})
        EXPECT_FALSE(n->isVisible());
    EXPECT_FLOAT_EQ(s.stitches->scaleY(), 0.65f);
    EXPECT_FALSE(s.burst->isActive());
}

TEST(TummyStitching, TheSkinClosesFrameByFrameThenTheToolsCome) {
    Stitching s;
    std::vector<std::string> frames = {s.skin->imagePath()};
    for (int frame = 0; frame < 4 * 60 && !s.machine->isVisible(); ++frame) {
        s.d.step();
        if (s.skin->imagePath() != frames.back()) frames.push_back(s.skin->imagePath());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"w5.png", "w4.png", "w3.png", "w2.png", "w1.png"}));
    EXPECT_NEAR(s.d.time(), 3.5, 0.05);
    EXPECT_TRUE(s.machine->isVisible());
    EXPECT_TRUE(s.needle->isVisible());
    EXPECT_TRUE(s.stitches->isVisible());
    EXPECT_TRUE(s.closed->isVisible());
    EXPECT_FALSE(s.openWound->isVisible());
    EXPECT_FALSE(s.skin->isVisible());
}

TEST(TummyStitching, NothingMovesBeforeTheToolsAppear) {
    Stitching s;
    Vec2 machineAt = s.machine->position();
    s.down(machineAt);
    s.move(machineAt + Vec2(10, 10));
    s.up(machineAt + Vec2(10, 10));
    EXPECT_EQ(s.machine->position(), machineAt);
}

TEST(TummyStitching, TheMachineFollowsOnlyAFingerThatIsOnIt) {
    Stitching s;
    s.d.wait(3.5);
    s.grab();
    s.move(s.at + Vec2(20, 0));
    expectNear(s.machine->position(), s.at + Vec2(20, 0));
    expectNear(s.needle->position(), s.at + Vec2(20, 83));
    // A jump off the machine leaves it where it was.
    s.move(s.at + Vec2(300, 0));
    expectNear(s.machine->position(), s.at + Vec2(20, 0));
}

TEST(TummyStitching, StitchesGoInPointOrderOneAMoveAndTheLastFadesToTheEnding) {
    Stitching s;
    s.d.wait(3.5);
    s.grab();
    // Straight to the last point: nothing, the first is due.
    s.slideTo(s.point(9));
    EXPECT_EQ(s.stitchSounds(), 0u);
    EXPECT_EQ(tandrimo::stichingpointindex, 0);

    // Round by the side, to come onto the first point across, not past the others.
    walk::slide(s.d, s.at, {200, s.at.y}, 10);
    walk::slide(s.d, {200, s.at.y}, {200, s.fingerFor(s.point(0)).y}, 10);
    s.at = {200, s.fingerFor(s.point(0)).y};
    EXPECT_EQ(s.stitchSounds(), 0u);
    s.slideTo(s.point(0));
    EXPECT_EQ(s.stitchSounds(), 1u);
    EXPECT_TRUE(s.stitches->isFrameDisplayed("f2.png"));
    EXPECT_EQ(tandrimo::stichingpointindex, 1);
    EXPECT_EQ(static_cast<unsigned>(tandrimo::stichingsound),
              s.d.events().effects("sounds/stitch.wav").back()->id);
    s.d.wait(0.5);
    EXPECT_FLOAT_EQ(s.needle->rotation(), 0);  // one turn, then straight

    s.slideTo(s.point(1));
    s.slideTo(s.point(2));
    ASSERT_EQ(tandrimo::stichingpointindex, 3);
    // The spot that takes four: held there, each small move lays one.
    s.d.wait(0.5);
    s.at = s.fingerFor(s.point(3));
    s.move(s.at);  // one move, one stitch
    ASSERT_EQ(tandrimo::stichingpointindex, 4);
    for (int k = 5; k <= 7; ++k) {
        s.d.wait(0.5);
        s.move(s.at + Vec2(k % 2 ? 1.0f : -1.0f, 0));
        EXPECT_EQ(tandrimo::stichingpointindex, k);
    }
    s.d.wait(0.5);
    s.move(s.at);  // the fourth is done: no fifth here
    EXPECT_EQ(tandrimo::stichingpointindex, 7);
    s.slideTo(s.point(7));
    s.slideTo(s.point(8));
    EXPECT_TRUE(s.stitches->isFrameDisplayed("f10.png"));
    EXPECT_EQ(s.sceneChanges().size(), 1u);

    s.slideTo(s.point(9));
    EXPECT_EQ(s.stitchSounds(), 10u);
    EXPECT_EQ(tandrimo::stichingpointindex, 9);
    EXPECT_TRUE(s.stitches->isFrameDisplayed("f10.png"));
    EXPECT_FALSE(s.machine->isVisible());
    EXPECT_FALSE(s.needle->isVisible());
    EXPECT_EQ(s.played("sounds/sparkle.wav"), 1u);
    EXPECT_TRUE(s.burst->isActive());
    // The last stitch's sound is cut short with the hand-over.
    EXPECT_FALSE(s.d.audio().isEffectPlaying(s.d.events().effects("sounds/stitch.wav").back()->id));
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"StichingScene/0", "LastScene/3"}));
    s.d.wait(1.4);
    EXPECT_TRUE(s.stitches->isFrameDisplayed("f10.png"));
    s.d.wait(1.7);
    EXPECT_EQ(s.d.sceneName(), "LastScene");
}
