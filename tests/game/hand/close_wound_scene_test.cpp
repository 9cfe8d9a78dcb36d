// The wound closing: three forceps taps while the pointer shows, ten stitches from right to left,
// the wound mark growing by 50 a stitch (to at most 255) and rubbed away by 3 a move, the burst,
// and the next button once it is fully opaque.
#include "game/storylines/hand/close_wound_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/hand/hand_scene_fixture.h"

namespace hand_test {
namespace {

constexpr const char* kPointer = "chracter.png";
constexpr const char* kForceps1 = "surgery/hand 1/snascher-1.png";
constexpr const char* kForceps2 = "surgery/hand 1/snascher-2.png";
constexpr const char* kMachine = "stiches/stiching-machine.png";
constexpr const char* kNeedle = "stiches/nidel.png";
constexpr const char* kMark = "checkup/wound-1.png";
constexpr const char* kCotton = "surgery/cotton-ball-clean.png";
constexpr const char* kUsedCotton = "surgery/cotton-ball-clean 2.png";
constexpr const char* kNext = "selection/next.png";
constexpr const char* kClick = "sounds/btn_click.mp3";
constexpr const char* kStitch = "sounds/stitch.wav";

std::string layer(int i) {
    return "surgery/hand 1/wound/" + std::to_string(i) + ".png";
}

// Right to left along the wound, as the scene lays them.
constexpr Vec2 kStitchPoints[] = {
    {344.4782f, 508.62872f}, {330.4782f, 508.62872f}, {320.4782f, 508.62872f},
    {308.4782f, 508.62872f}, {298.4782f, 508.62872f}, {280.4782f, 508.62872f},
    {266.4782f, 508.62872f}, {246.4782f, 508.62872f}, {220.4782f, 510.62875f},
    {184.4782f, 512.6288f},
};

class HandCloseWoundScene : public HandScene<tandrimo::closeWoundScene> {
protected:
    void SetUp() override { strip = one("f1.png"); }

    Vec2 forcepsTip() {
        Node* forceps = one(kForceps2);
        return forceps->convertToWorldSpace(forceps->children().front().get()->position());
    }
    std::string stripFrame() { return std::string(Driver::imageOf(strip)); }

    // The finger under which the needle (0.415 of the machine's height above it, hanging from
    // its top, 20 x 60) has `point` in the middle of its box.
    static Vec2 needleOn(Vec2 point) { return point - Vec2(6, 53); }
    // Takes the held machine to put the needle on `point`: off the wound and along below it,
    // then straight up in one move, so that no other stitch point is under the needle on the way.
    void needleTo(Vec2 point) {
        Vec2 to = needleOn(point);
        if (at.y > kBelow) move({at.x, kBelow});
        walk::slide(d, at, {to.x, kBelow}, 20);
        at = {to.x, kBelow};
        move(to);
    }
    // A finger this low keeps the whole needle under the stitch points.
    static constexpr float kBelow = 400;

    void toStitching() {
        walk::hand::pinchWound(d);
        down(one(kMachine)->position());
    }
    void toCleaning() {
        walk::hand::pinchWound(d);
        walk::hand::stitchWound(d);
        ASSERT_TRUE(one(kCotton)->isVisible());
    }

    Node* strip = nullptr;
};

TEST_F(HandCloseWoundScene, SetUpShowsThePointerAtTheForcepsAndAsksTheHostForNothing) {
    EXPECT_EQ(hostCalls("showChartBoostInterstital"), 0u);
    Node* pointer = one(kPointer);
    EXPECT_TRUE(pointer->isVisible());
    EXPECT_FLOAT_EQ(pointer->rotation(), -110);
    d.wait(1.0);
    EXPECT_TRUE(pointer->position().distance({44, 424}) < 0.5f);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(one(kMachine)->isVisible());
    EXPECT_FALSE(one(kCotton)->isVisible());
    EXPECT_EQ(one(kMark)->opacity(), 0);
    EXPECT_EQ(one(kNext)->opacity(), 0);
    auto* burst = dynamic_cast<tdm::ParticleSystem*>(one("rainbow magicals.plist"));
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->particleCount(), 0u);

    d.back();
    EXPECT_EQ(hostCalls("showExitDialog"), 1u);
    EXPECT_EQ(d.sceneName(), "closeWoundScene");
}

TEST_F(HandCloseWoundScene, TheForcepsTakeThreeTapsOnTheirTipWhileThePointerShows) {
    d.tap({400, 200});
    d.tap(one(kForceps2)->position());  // the forceps, but not their tip
    EXPECT_EQ(played(kClick), 0u);

    d.tap(forcepsTip());
    EXPECT_EQ(played(kClick), 1u);
    EXPECT_TRUE(one(layer(3))->isVisible());
    EXPECT_FALSE(one(kPointer)->isVisible());
    EXPECT_FLOAT_EQ(one(kForceps1)->rotation(), -2);
    // Within half a second of a tap, the forceps take none.
    d.tap(forcepsTip());
    EXPECT_EQ(played(kClick), 1u);
    EXPECT_FALSE(one(layer(2))->isVisible());

    d.wait(0.5);
    ASSERT_TRUE(one(kPointer)->isVisible());
    d.tap(forcepsTip());
    EXPECT_TRUE(one(layer(2))->isVisible());
    EXPECT_EQ(one(kForceps1)->position(), Vec2(80, 530));
    EXPECT_FLOAT_EQ(one(kForceps2)->rotation(), 10);

    d.wait(0.5);
    d.tap(forcepsTip());
    EXPECT_EQ(played(kClick), 3u);
    EXPECT_TRUE(one(layer(1))->isVisible());
    EXPECT_TRUE(one(layer(0))->isVisible());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(stripFrame(), "f1.png");
    EXPECT_EQ(one(kForceps1)->localZOrder(), 10);
    EXPECT_TRUE(one(kMachine)->isVisible());
    d.wait(0.5);
    EXPECT_EQ(one(kMachine)->position(), Vec2(126, 284));
    EXPECT_EQ(one(kForceps2)->position(), Vec2(-300, 464));

    // The pointer does not come back, so there is no fourth tap.
    d.wait(1.0);
    EXPECT_FALSE(one(kPointer)->isVisible());
}

TEST_F(HandCloseWoundScene, TheMachineIsPickedUpByAMovingFingerThatReachesIt) {
    walk::hand::pinchWound(d);
    Node* machine = one(kMachine);
    down({500, 900});
    move({400, 700});
    EXPECT_EQ(machine->position(), Vec2(126, 284));
    move({150, 300});  // into its box
    EXPECT_EQ(machine->position(), Vec2(150, 300));
    EXPECT_TRUE(one(kNeedle)->isVisible());
    EXPECT_TRUE(one(kNeedle)->position().distance({150, 300 + 0.415f * 200}) < 0.01f);
    move({170, 310});
    EXPECT_EQ(machine->position(), Vec2(170, 310));
}

TEST_F(HandCloseWoundScene, StitchesGoInOnlyInOrderAndOneAMove) {
    toStitching();
    Node* needle = one(kNeedle);

    // The third point first: nothing.
    needleTo(kStitchPoints[2]);
    EXPECT_EQ(played(kStitch), 0u);
    EXPECT_FALSE(needle->numberOfRunningActions() > 0);

    needleTo(kStitchPoints[0]);
    EXPECT_EQ(played(kStitch), 1u);
    EXPECT_EQ(stripFrame(), "f1.png");
    d.wait(0.5);
    EXPECT_FLOAT_EQ(needle->rotation(), 0);

    // Points 2 and 3 are 10 apart: a needle over both makes one stitch a move.
    needleTo((kStitchPoints[1] + kStitchPoints[2]) * 0.5f);
    EXPECT_EQ(played(kStitch), 2u);
    EXPECT_EQ(stripFrame(), "f2.png");
    d.wait(0.5);
    move(at + Vec2(0, 1));
    EXPECT_EQ(played(kStitch), 3u);
    EXPECT_EQ(stripFrame(), "f3.png");
}

TEST_F(HandCloseWoundScene, EachStitchShowsMoreOfTheMarkButNeverPast255) {
    toStitching();
    Node* mark = one(kMark);
    const int expected[] = {50, 100, 150, 200, 250, 255, 255, 255, 255, 255};
    for (int i = 0; i < 10; ++i) {
        needleTo(kStitchPoints[i]);
        ASSERT_EQ(played(kStitch), static_cast<size_t>(i + 1)) << "stitch " << i + 1;
        EXPECT_EQ(mark->opacity(), expected[i]) << "stitch " << i + 1;
        EXPECT_EQ(stripFrame(), "f" + std::to_string(i + 1) + ".png");
        d.wait(0.5);
    }
    EXPECT_FALSE(one(kMachine)->isVisible());
    EXPECT_FALSE(one(kNeedle)->isVisible());
    EXPECT_TRUE(one(kCotton)->isVisible());
    // The machine is put away: further moves make nothing.
    move(at + Vec2(0, 1));
    EXPECT_EQ(played(kStitch), 10u);
}

TEST_F(HandCloseWoundScene, TheCottonComesOnlyAfterTheTenthStitch) {
    walk::hand::pinchWound(d);
    size_t clicks = played(kClick);
    d.tap({66, 707});
    EXPECT_EQ(played(kClick), clicks);
    EXPECT_NE(one(kCotton)->tag(), tandrimo::closeWoundScene::kDragged);
}

TEST_F(HandCloseWoundScene, RubbingTakes85MovesAndTheNextOneCompletesTheCleaning) {
    toCleaning();
    Node* clean = one(kCotton);
    Node* used = one(kUsedCotton);
    Node* mark = one(kMark);
    ASSERT_EQ(mark->opacity(), 255);

    down(clean->position());
    EXPECT_EQ(clean->tag(), tandrimo::closeWoundScene::kDragged);
    move({500, 200});  // the cotton comes along, nowhere near the mark
    EXPECT_EQ(clean->position(), Vec2(500, 200));
    EXPECT_EQ(used->position(), Vec2(500, 200));
    EXPECT_EQ(mark->opacity(), 255);
    rub(mark->position(), 40);
    up();
    EXPECT_EQ(clean->tag(), 0);  // dropped where it is
    EXPECT_EQ(mark->opacity(), 255 - 3 * 40);

    // Moves without holding it leave it lying.
    Vec2 lying = clean->position();
    down({600, 100});
    move({610, 110});
    up();
    EXPECT_EQ(clean->position(), lying);

    down(clean->position());
    rub(mark->position(), 44);
    EXPECT_EQ(mark->opacity(), 3);
    EXPECT_EQ(used->opacity(), 252);
    EXPECT_EQ(clean->opacity(), 3);
    move(mark->position());
    EXPECT_EQ(mark->opacity(), 0);
    EXPECT_EQ(used->opacity(), 255);
    EXPECT_EQ(clean->opacity(), 0);
    EXPECT_EQ(played("sounds/sparkle.wav"), 0u);

    move(mark->position() + Vec2(1, 0));
    EXPECT_EQ(clean->tag(), tandrimo::closeWoundScene::kCleaned);
    EXPECT_EQ(played("sounds/sparkle.wav"), 1u);
    auto* burst = dynamic_cast<tdm::ParticleSystem*>(one("rainbow magicals.plist"));
    ASSERT_NE(burst, nullptr);
    d.step();
    EXPECT_GT(burst->particleCount(), 0u);
    up();

    // Done, the cotton is not taken again.
    down(clean->position());
    EXPECT_EQ(clean->tag(), tandrimo::closeWoundScene::kCleaned);
    up();
    d.wait(0.5);
    EXPECT_EQ(used->position(), Vec2(800, 400));
}

TEST_F(HandCloseWoundScene, TheNextButtonLeadsToTheEndingOnlyOnceFullyOpaque) {
    toCleaning();
    walk::hand::rubClean(d);
    Node* next = one(kNext);
    ASSERT_LT(next->opacity(), 255);
    d.tap(next->position());
    EXPECT_EQ(d.sceneName(), "closeWoundScene");

    walk::waitUntil(
        d, [&] { return next->opacity() == 255; }, "the next button", 1);
    d.tap(next->position());
    EXPECT_EQ(d.sceneName(), "LastScene");
    EXPECT_FALSE(d.inTransition());
    const auto& events = d.events().all();
    auto last = std::find_if(events.rbegin(), events.rend(), [](const auto& e) {
        return e.kind == tdm::headless::Event::Kind::Scene;
    });
    EXPECT_EQ(last->fade, 0);
}

}  // namespace
}  // namespace hand_test
