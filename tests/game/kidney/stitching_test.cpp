// The kidney stitching scene: the zoom, the cover spun away, the machine picked up and dropped,
// the needle meeting the ten points in order, the count-down's sounds and the fade to the end.
#include <gtest/gtest.h>

#include "game/storylines/kidney/stich_scene.h"
#include "tests/game/kidney/kidney_support.h"

using namespace kidney_test;
using tandrimo::StichScene;

namespace {

struct Stitching : Booted<StichScene> {
    Node* layer = d.scene()->children().front().get();
    Node* machine = one("heartshowscene/stiches/stichingmachine/base-peice.png");
    Node* cover = one("heartshowscene/stiches/stichingmachine/cover.png");
    Node* needle = one("heartshowscene/stiches/stichingmachine/needle.png");
    Node* strip = one("f1.png");
    Vec2 finger;
    Vec2 needleFromFinger;

    std::vector<Vec2> points() const {
        std::vector<Vec2> out;
        float height = strip->contentSize().height;
        for (float k : {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f, -0.1f, -0.2f, -0.3f, -0.4f})
            out.push_back(strip->position() + Vec2(0, k * height));
        return out;
    }
    size_t stitches() { return played("sounds/stitch.wav"); }
    // A point on the machine but off its cover.
    Vec2 offCover() const { return machine->convertToWorldSpace({60, 155}); }
    // After the zoom, the machine in hand (the cover left on).
    void pickUp() {
        d.wait(2);
        down(offCover());
        ASSERT_EQ(machine->rotation(), 0);
        // Stood upright it is shorter across: bring it to a finger that is on it as it now stands.
        finger = offCover();
        move(finger);
        needleFromFinger = centre(needle) - finger;
    }
    // The finger slides (the machine only follows a finger that stays on it) until the needle
    // stands on `p`.
    void needleTo(Vec2 p) {
        Vec2 to = p - needleFromFinger;
        walk::slide(d, finger, to, 10);
        finger = to;
    }
    void waitForNeedle() {
        walk::waitUntil(
            d, [&] { return needle->numberOfRunningActions() == 0; }, "the needle");
    }
};

}  // namespace

TEST(KidneyStitching, OpensCloseOnTheCutAndDrawsBackWhileTheHeartBeats) {
    Stitching s;
    EXPECT_EQ(s.layer->anchorPoint(), Vec2(0.15f, 0.75f));
    EXPECT_GT(s.layer->scale(), 1.9f);
    auto beat = s.d.events().effects("sounds/heart beat.wav");
    ASSERT_EQ(beat.size(), 1u);
    EXPECT_TRUE(beat[0]->loop);
    EXPECT_EQ(s.played("sounds/ecgsound.mp3"), 1u);
    EXPECT_EQ(Driver::imageOf(s.strip), "f1.png");
    EXPECT_TRUE(s.strip->isVisible());
    EXPECT_EQ(s.machine->rotation(), 90);
    s.d.wait(2);
    EXPECT_EQ(s.layer->scale(), 1.0f);
}

TEST(KidneyStitching, TheCoverSpinsAwayWithoutPickingTheMachineUp) {
    Stitching s;
    s.d.wait(2);
    auto bottle = [&] { return s.played("sounds/bottle opening sound.mp3"); };
    s.d.tap(centre(s.cover));
    EXPECT_EQ(bottle(), 2u) << "the first tap plays it twice";
    EXPECT_EQ(s.machine->rotation(), 90);
    EXPECT_NE(s.machine->tag(), 1);
    s.d.wait(0.2);
    s.d.tap(centre(s.cover));  // still within reach
    EXPECT_EQ(bottle(), 3u);
    s.d.wait(2.5);
    EXPECT_EQ(s.cover->opacity(), 0);
    // Gone, it no longer takes the touch: the machine's middle now picks it up.
    s.down(centre(s.machine));
    EXPECT_EQ(bottle(), 3u);
    EXPECT_EQ(s.machine->rotation(), 0);
    EXPECT_EQ(s.machine->tag(), 1);
}

TEST(KidneyStitching, LiftingTheFingerDropsTheMachine) {
    Stitching s;
    s.pickUp();
    s.up(s.finger);
    Vec2 at = s.machine->position();
    s.down({600, 900});
    s.move({590, 890});
    s.up({590, 890});
    EXPECT_EQ(s.machine->position(), at);
    // Touched again, it is in hand again.
    s.down(centre(s.machine) + Vec2(0, 70));
    EXPECT_EQ(s.machine->tag(), 1);
    s.move(centre(s.machine) + Vec2(0, 60));
    EXPECT_NE(s.machine->position(), at);
}

TEST(KidneyStitching, OnlyTheNextPointTakesAStitch) {
    Stitching s;
    s.pickUp();
    std::vector<Vec2> p = s.points();
    s.needleTo(p[2]);
    EXPECT_EQ(s.stitches(), 0u) << "the third point before the first";
    // From beside the first point (from below, the needle's tip would meet the second one too).
    s.needleTo(p[0] - Vec2(60, 0));
    EXPECT_EQ(s.stitches(), 0u);
    s.needleTo(p[0]);
    EXPECT_EQ(s.stitches(), 1u);
    EXPECT_EQ(Driver::imageOf(s.strip), "f1.png");
    s.d.wait(0.5);
    EXPECT_NE(s.needle->rotation(), 0) << "the needle turns with the stitch";
    s.d.wait(0.55);
    EXPECT_EQ(s.needle->rotation(), 0);
    s.needleTo(p[1]);
    EXPECT_EQ(s.stitches(), 2u);
    EXPECT_EQ(Driver::imageOf(s.strip), "f2.png");
}

TEST(KidneyStitching, TheMiddlePointTakesTwoStitchesOnTwoMoves) {
    Stitching s;
    s.pickUp();
    std::vector<Vec2> p = s.points();
    for (size_t k = 0; k < 4; ++k) {
        s.needleTo(p[k]);
        s.waitForNeedle();
    }
    ASSERT_EQ(s.stitches(), 4u);
    s.finger = p[4] - s.needleFromFinger;  // one move, straight there
    s.move(s.finger);
    EXPECT_EQ(s.stitches(), 5u);
    s.move(s.finger);
    EXPECT_EQ(s.stitches(), 6u);
    EXPECT_EQ(Driver::imageOf(s.strip), "f6.png");
    s.move(s.finger);
    EXPECT_EQ(s.stitches(), 6u);
}

TEST(KidneyStitching, TheTenthStitchFadesToTheEnding) {
    Stitching s;
    walk::kidney::stitchKidney(s.d);
    EXPECT_EQ(s.stitches(), 10u);
    EXPECT_FALSE(s.machine->isVisible());
    EXPECT_FALSE(s.needle->isVisible());
    EXPECT_EQ(Driver::imageOf(s.strip), "f10.png");
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"StichScene/0", "LastScene/1"}));
}

// The count-down starts at a minute: the ECG beeps while above 35 s, the danger sound loops from
// 30 s, and at 0 every sound and timer stops.
TEST(KidneyStitching, TheCountDownSetsTheSounds) {
    Stitching s;
    struct At {
        double seconds;
        size_t ecg;
        bool danger;
        bool silent;
    };
    auto danger = [&] { return s.played("sounds/dangersound.mp3") > 0; };
    auto silent = [&] { return s.d.audio().loopingEffects().empty(); };
    double now = 1.0 / 60;
    for (const At& at :
         {At{4.1, 1, false, false}, At{4.3, 2, false, false}, At{21.1, 6, false, false},
          At{29.9, 6, false, false}, At{30.1, 6, true, false}, At{59.9, 6, true, false},
          At{60.1, 6, true, true}, At{90, 6, true, true}}) {
        s.d.wait(at.seconds - now);
        now = at.seconds;
        SCOPED_TRACE(at.seconds);
        EXPECT_EQ(s.played("sounds/ecgsound.mp3"), at.ecg);
        EXPECT_EQ(danger(), at.danger);
        EXPECT_EQ(silent(), at.silent);
    }
    auto loops = s.d.events().effects("sounds/dangersound.mp3");
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_TRUE(loops[0]->loop);
    size_t eventsAtEnd = s.d.events().all().size();
    s.d.wait(10);
    EXPECT_EQ(s.d.events().all().size(), eventsAtEnd) << "the timers have stopped";
}

TEST(KidneyStitching, BackKeyAsksForTheExitDialog) {
    Stitching s;
    s.d.back();
    EXPECT_EQ(s.d.events().hostCalls("showExitDialog").size(), 1u);
}

// The last stitch ends the count-down with the scene: the ending has already stopped every
// effect when it was set up, so a tick of the old scene's timers during the fade would start a
// sound nothing stops any more. Finished just before the ECG's next beep, and in the second
// before the danger sound is due.
TEST(KidneyStitching, TheLastStitchSilencesTheCountDown) {
    for (double finishAt : {16.5, 29.4}) {
        SCOPED_TRACE(finishAt);
        Stitching s;
        s.pickUp();
        std::vector<Vec2> p = s.points();
        for (size_t k = 0; k < 9; ++k) {
            s.needleTo(p[k]);
            s.waitForNeedle();
        }
        ASSERT_EQ(s.stitches(), 9u);
        s.needleTo(p[9] - Vec2(60, 0));
        ASSERT_LT(s.d.time(), finishAt);
        s.d.wait(finishAt - s.d.time());
        s.needleTo(p[9]);
        ASSERT_EQ(s.stitches(), 10u);
        ASSERT_LT(s.d.time(), finishAt + 0.2);
        size_t atLastStitch = s.d.events().all().size();
        s.d.wait(3);
        ASSERT_EQ(s.d.sceneName(), "LastScene");
        const auto& all = s.d.events().all();
        for (size_t i = atLastStitch; i < all.size(); ++i) {
            EXPECT_NE(all[i].path, "sounds/ecgsound.mp3");
            EXPECT_NE(all[i].path, "sounds/dangersound.mp3");
        }
        EXPECT_TRUE(s.d.audio().loopingEffects().empty());
    }
}
