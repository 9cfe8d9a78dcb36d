// The two clamp scenes: germs wandering over the left of the opening, the crank handle hit where
// it rides on the right arm, the arms opening (Operation) or closing (Operation3), the fade on.
#include <gtest/gtest.h>

#include "game/storylines/kidney/operation.h"
#include "game/storylines/kidney/operation3.h"
#include "tests/game/kidney/kidney_support.h"

using namespace kidney_test;
using tandrimo::Operation;
using tandrimo::Operation3;

namespace {

// Both scenes use the same picture paths, so these names find the parts in whichever scene is
// booted.
constexpr const char* kHandle = "heartshowscene/clampmachine/handle-of-clamp.png";
constexpr const char* kLeftArm = "heartshowscene/clampmachine/clamp-left-side.png";
constexpr const char* kRightArm = "heartshowscene/clampmachine/right-clamp.png";
constexpr const char* kCut = "heartshowscene/cut.png";

// Slot i holds picture i + 1, so all[0] is 1.png; the failure messages below count germs the same
// way with i + 1.
std::vector<Node*> germs(Driver& d) {
    std::vector<Node*> out;
    for (int i = 1; i <= 6; ++i)
        out.push_back(d.findOne("heartoperation/grms/" + std::to_string(i) + ".png"));
    return out;
}

// Runs `check` on a freshly booted scene of each kind.
template <typename F>
void inBoth(F check) {
    {
        // Each scene sits in its own block, so the first is destroyed before the second boots. The
        // trace adds the scene's name to a failure inside the shared check.
        SCOPED_TRACE("Operation");
        Booted<Operation> s;
        // The flag is false for the scene that opens the arms and true for the one that closes
        // them. A failed ASSERT in a check returns only from that call, so the other scene is
        // still tested.
        check(s.d, false);
    }
    {
        SCOPED_TRACE("Operation3");
        Booted<Operation3> s;
        check(s.d, true);
    }
}

}  // namespace

TEST(KidneyClampScenes, GermsHopOncePerSecondInsideTheirRectangle) {
    inBoth([](Driver& d, bool) {
        std::vector<Node*> all = germs(d);
        for (Node* g : all) ASSERT_NE(g, nullptr);
        std::vector<std::vector<Vec2>> stops(all.size());
        // Counts 301 frames, both ends included, so the stops are taken at frames 0, 60, 120, 180,
        // 240 and 300: six for each germ.
        for (int frame = 0; frame <= 5 * 60; ++frame) {
            for (size_t i = 0; i < all.size(); ++i) {
                Vec2 p = all[i]->position();
                // The hundredth of a unit absorbs float rounding. On a 640 by 960 screen the
                // rectangle runs from 64 to 192 across and from 384 to 576 up.
                EXPECT_GE(p.x, 0.1f * w - 0.01f);
                EXPECT_LE(p.x, 0.3f * w + 0.01f);
                EXPECT_GE(p.y, 0.4f * h - 0.01f);
                EXPECT_LE(p.y, 0.6f * h + 0.01f);
                if (frame % 60 == 0) stops[i].push_back(p);
            }
            d.step();
        }
        // Starts at stop 1 so that there is an earlier one to compare with; six stops give five
        // hops to check per germ.
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t s = 1; s < stops[i].size(); ++s)
                EXPECT_NE(stops[i][s], stops[i][s - 1]) << "germ " << i + 1 << " at " << s << " s";
    });
}

TEST(KidneyClampScenes, CrankHandleIsHitWhereItRidesOnTheRightArm) {
    inBoth([](Driver& d, bool closing) {
        Node* handle = d.findOne(kHandle);
        Node* arm = d.findOne(kRightArm);
        // The handle is a child of the arm, so boundingBox() and worldBoundingBox() differ by the
        // arm's own place on the screen.
        tdm::Rect local = handle->boundingBox();  // in the arm's space
        tdm::Rect world = handle->worldBoundingBox();
        // If both boxes were the same, the first miss point below would land on the real handle
        // and prove nothing.
        ASSERT_NE(local, world);
        // Taken as screen points, the handle's box in the arm's space is somewhere else entirely;
        // so is a point just off the real handle, and where the other scene's handle stands.
        const Vec2 elsewhere = closing ? Vec2(0.561926f * w - 0.661807f * w, 0) : Vec2(100, 0);
        // While closing, the last point lies about 64 units left of the handle: 0.561926 * 640 is
        // 359.6 and 0.661807 * 640 is 423.6. While opening it lies 100 units to the right.
        for (Vec2 miss : {Vec2(local.midX(), local.midY()), Vec2(world.maxX() + 2, world.midY()),
                          Vec2(world.midX(), world.minY() - 2), centre(handle) + elsewhere}) {
            d.tap(miss);
            EXPECT_EQ(d.events().effects("sounds/screw tight.mp3").size(), 0u)
                << miss.x << "," << miss.y;
        }
        // A miss must not start the arm silently either, so the arm is checked as well as the
        // sound.
        EXPECT_EQ(arm->numberOfRunningActions(), 0u);

        // One unit inside a corner rather than the centre, so a hit area smaller than the handle's
        // box fails here.
        d.tap({world.minX() + 1, world.maxY() - 1});
        EXPECT_EQ(d.events().effects("sounds/screw tight.mp3").size(), 1u);
        EXPECT_EQ(arm->numberOfRunningActions(), 1u);
    });
}

TEST(KidneyClampScenes, OperationSpreadsTheArmsThenFadesToTheBoneCutting) {
    Booted<Operation> s;
    Node* cut = s.one(kCut);
    Node* handle = s.one(kHandle);
    Node* leftArm = s.one(kLeftArm);
    EXPECT_TRUE(cut->isVisible());
    // The tap point is worked out from the live handle, because its place depends on where the arm
    // stands.
    s.d.tap(centre(handle));
    EXPECT_FALSE(cut->isVisible());
    s.d.wait(0.5);
    EXPECT_NE(handle->rotation(), 0) << "the crank turns";
    // This makes 0.95 s since the tap, just short of the hand-over; the next 0.1 s crosses the one
    // second mark.
    s.d.wait(0.45);
    EXPECT_EQ(s.sceneChanges(), std::vector<std::string>{"Operation/0"});
    s.d.wait(0.1);
    // The old scene runs on under the fade.
    expectNear(leftArm->position(), {0.29336f * w, 0.519934f * h});
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"Operation/0", "Operation1/1"}));
    // The fade lasts one second and had already begun at the check above, so this wait carries it
    // past its end.
    s.d.wait(1);
    EXPECT_EQ(s.d.sceneName(), "Operation1");
    EXPECT_FALSE(s.d.inTransition());
}

TEST(KidneyClampScenes, Operation3ClosesTheArmsAndFadesToStitchingASecondLater) {
    Booted<Operation3> s;
    Node* cut = s.one(kCut);
    EXPECT_FALSE(cut->isVisible());
    // The arms start where the opening scene leaves them, so the right one has to travel from
    // 423.6 back to 359.6.
    expectNear(s.one(kRightArm)->position(), {0.661807f * w, 0.519934f * h});
    s.d.tap(centre(s.one(kHandle)));
    EXPECT_TRUE(cut->isVisible());
    // Just over a second is enough for the arms to close, but the scene must not change yet.
    s.d.wait(1.05);
    expectNear(s.one(kLeftArm)->position(), {0.408957f * w, 0.519934f * h});
    expectNear(s.one(kRightArm)->position(), {0.561926f * w, 0.519934f * h});
    // Now 1.95 s after the tap. The hand-over comes between here and 2.05 s, about a second after
    // the arms have met.
    s.d.wait(0.9);
    EXPECT_EQ(s.sceneChanges(), std::vector<std::string>{"Operation3/0"});
    s.d.wait(0.1);
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"Operation3/0", "StichScene/1"}));
}

TEST(KidneyClampScenes, TapsAfterTheFirstTurnAreIgnored) {
    inBoth([](Driver& d, bool) {
        Node* handle = d.findOne(kHandle);
        d.tap(centre(handle));
        // The repeats fall about 0.2, 0.4 and 0.6 s after the first tap, while the arms are still
        // moving.
        for (int again = 0; again < 3; ++again) {
            d.wait(0.2);
            d.tap(centre(handle));  // where it has ridden to by now
        }
        EXPECT_EQ(d.events().effects("sounds/screw tight.mp3").size(), 1u);
        // A second accepted tap would stack another action on the handle, which the sound count
        // alone might not show.
        EXPECT_EQ(handle->numberOfRunningActions(), 1u);
        // Long enough for the slower scene, which hands over about 2 s after the tap, and for any
        // second hand-over to appear.
        d.wait(4);
        // One event comes from booting the scene and one from the hand-over.
        EXPECT_EQ(d.events().count(Event::Kind::Scene), 2u) << "one hand-over";
    });
}

TEST(KidneyClampScenes, BackKeyDoesNothing) {
    inBoth([](Driver& d, bool) {
        d.back();
        // Lets a frame run, so a request made on the next update would be seen too.
        d.step();
        EXPECT_TRUE(d.events().hostCalls().empty());
    });
}
