// The lung replacement scene: the chip onto the lung and its warning, the scissors cutting at the
// marked place, the bad lung carried off on the tray, the new lung set in and the fade on.
#include <gtest/gtest.h>

#include "game/storylines/kidney/operation2.h"
#include "tests/game/kidney/kidney_support.h"

using namespace kidney_test;
using tandrimo::Operation2;

namespace {

// After the cut the circle stands here as the goal for the bad lung, so the drag loop also uses
// its height as the lowest point the finger may reach.
const Vec2 kTrayMark{0.468059f * w, 0.210742f * h};
// Both lungs come to rest here, first the bad one when it is let go and later the new one, so the
// same point is tapped to pick the new lung.
const Vec2 kOnTray{0.49614f * w, 0.292495f * h};

// The nodes are looked up once, after the Booted base is constructed. The scissors change their
// picture to scissorf2.png during the cut, so a later search for scissorf1.png could not stand in
// for the kept pointer.
struct Lungs : Booted<Operation2> {
    Node* chip = one("heartoperation/peacemaker/chip.png");
    Node* label = one("heartoperation/peacemaker/text-normal.png");
    Node* warning = one("heartoperation/peacemaker/warning-text.png");
    Node* circle = one("heartshowscene/circle.png");
    Node* scissors = one("scissorf1.png");
    Node* badLung = one("heartoperation/grms/bad-lung.png");
    Node* newLung = one("heartoperation/grms/new-lung.png");
    Node* tray = one("bodycutscene/tray.png");
    Node* light1 = one("heartoperation/light/light1.png");
    Node* light2 = one("heartoperation/light/light2.png");
    // This counts from the start of the scene, so a test that wants the clicks of one step
    // compares it with an earlier count.
    size_t clicks() { return played("sounds/btnclick.mp3"); }
    // The lung cut free, the circle (hidden) moved over the tray.
    void cutFree() {
        // The chip has to be placed first, because the scissors and the circle's cutting place
        // only come after it.
        walk::kidney::placeChip(d);
        walk::kidney::cutLungFree(d);
    }
};

}  // namespace

TEST(KidneyLungReplacement, TheChipGoesOnceOntoTheCircleAndRaisesTheWarning) {
    Lungs s;
    Vec2 circleAt = s.circle->position();
    s.down(centre(s.chip));
    EXPECT_EQ(s.chip->tag(), 1);
    EXPECT_EQ(s.chip->rotation(), 0);
    EXPECT_EQ(s.clicks(), 1u);

    // Step by step towards the circle: it follows, and is set down on the first overlap.
    Vec2 at = centre(s.chip);
    // The label's appearance marks the placing. The height check ends the loop if the finger gets
    // level with the circle and nothing has happened, which would otherwise run for ever.
    while (!s.label->isVisible()) {
        ASSERT_LT(at.y, circleAt.y) << "never placed";
        at += Vec2(0, 10);
        s.move(at);
    }
    // The comparison is exact, since the chip snaps to the circle's own position and does not stay
    // under the finger. The position was saved at the start because the circle moves later.
    EXPECT_EQ(s.chip->position(), circleAt);
    EXPECT_FALSE(s.circle->isVisible());
    EXPECT_EQ(s.chip->numberOfRunningActions(), 0u) << "its pulse stops";
    s.move({100, 100});
    EXPECT_EQ(s.chip->position(), circleAt) << "placed once, it stays";
    s.up({100, 100});

    // The two waits bracket the warning: hidden after 1.4 s, shown after 1.55 s.
    s.d.wait(1.4);
    EXPECT_FALSE(s.warning->isVisible());
    s.d.wait(0.15);
    EXPECT_TRUE(s.warning->isVisible());
    EXPECT_FALSE(s.label->isVisible());
    EXPECT_TRUE(s.circle->isVisible());
    // The circle is back at a new place, where it now marks the cut.
    expectNear(s.circle->position(), {0.480801f * w, 0.40213f * h});
    // The lights blink in turn.
    for (int frame = 0; frame < 24; ++frame) {
        EXPECT_TRUE(s.light1->isVisible() && s.light2->isVisible());
        // One light brightens as the other dims: with one at 200, the other must lie between 43
        // and 67.
        EXPECT_NEAR(s.light1->opacity() + s.light2->opacity(), 255, 12) << frame;
        s.d.step();
    }
    s.d.wait(0.5);
    expectNear(s.scissors->position(), {0.24614f * w, 0.27881f * h});
}

TEST(KidneyLungReplacement, TheScissorsCutAtTheCirclesPlaceThoughTheirTouchHidesIt) {
    Lungs s;
    walk::kidney::placeChip(s.d);
    // The touch point is read from the scissors next, so they must have finished sliding in or it
    // would be out of date.
    walk::waitUntil(
        s.d, [&] { return s.scissors->numberOfRunningActions() == 0; }, "the scissors");
    Vec2 at = centre(s.scissors);
    s.down(at);
    EXPECT_FALSE(s.circle->isVisible());
    EXPECT_EQ(s.badLung->numberOfRunningActions(), 0u);
    // The circle is already hidden at this point, so the cut has to depend on where it stands and
    // not on whether it shows.
    s.move(at + Vec2(5, 5));
    EXPECT_EQ(s.played("sounds/scisorsound.mp3"), 1u);
    EXPECT_EQ(s.scissors->tag(), 0);
    EXPECT_FALSE(s.circle->isVisible());
    // The hidden circle jumps to the tray at the cut, but it is shown again only when the bad lung
    // is touched.
    expectNear(s.circle->position(), kTrayMark);
    EXPECT_EQ(s.badLung->numberOfRunningActions(), 1u) << "the freed lung pulses";

    s.d.wait(0.35);
    EXPECT_EQ(Driver::imageOf(s.scissors), "scissorf2.png");
    s.move(at + Vec2(100, 100));
    EXPECT_EQ(s.played("sounds/scisorsound.mp3"), 1u) << "let go after the cut";
    s.d.wait(1.2);
    // The same height with x negated puts the scissors past the left edge.
    expectNear(s.scissors->position(), {-0.24614f * w, 0.27881f * h});
}

TEST(KidneyLungReplacement, TheBadLungFollowsOnlyAFingerOnItAndLeavesOnTheTray) {
    Lungs s;
    s.cutFree();
    Vec2 lungAt = s.badLung->position();
    s.down({600, 850});
    s.move({590, 840});
    EXPECT_EQ(s.badLung->position(), lungAt) << "no pick-up from elsewhere";
    s.up({590, 840});

    Vec2 at = centre(s.badLung);
    s.down(at);
    EXPECT_TRUE(s.circle->isVisible());
    expectNear(s.circle->position(), kTrayMark);
    s.move(at + Vec2(0, -300));  // a jump off the lung leaves it behind
    EXPECT_EQ(s.badLung->position(), lungAt);
    s.up(at);

    s.down(at);
    // The count is taken after the touch begins, so the one extra click expected below belongs to
    // the drag and its release.
    size_t clicksBefore = s.clicks();
    while (s.circle->isVisible()) {
        ASSERT_GT(at.y, kTrayMark.y) << "never reached the tray";
        // Steps of 10 keep the finger on the lung as it follows; the single jump of 300 above lost
        // it.
        at += Vec2(0, -10);
        s.move(at);
    }
    Vec2 dropped = at;
    s.up(at);
    EXPECT_EQ(s.clicks(), clicksBefore + 1);
    for (Node* gone : {s.chip, s.light1, s.light2}) EXPECT_FALSE(gone->isVisible());

    Vec2 trayAt = s.tray->position();
    // Waiting from the release, the bad lung is on the tray at 0.5 s, both are 700 to the right at
    // 1.5 s, the tray is back at 2.5 s and the new lung lies on it at 3.5 s.
    s.d.wait(0.5);
    expectNear(s.badLung->position(), kOnTray);
    s.d.wait(1);
    expectNear(s.badLung->position(), dropped + Vec2(700, 0));
    expectNear(s.tray->position(), trayAt + Vec2(700, 0));
    s.d.wait(1);
    expectNear(s.tray->position(), {0.496298f * w, 0.202973f * h});
    EXPECT_GT(s.newLung->positionX(), w) << "the new lung waits off-screen";
    s.d.wait(1);
    expectNear(s.newLung->position(), kOnTray);
}

TEST(KidneyLungReplacement, TheNewLungIsTappedInOnlyOnceItHasLandedThenTheSceneFadesOn) {
    Lungs s;
    s.cutFree();
    Vec2 at = centre(s.badLung);
    s.down(at);
    while (s.circle->isVisible()) {
        at += Vec2(0, -10);
        s.move(at);
    }
    s.up(at);
    s.d.wait(1);
    s.d.tap(kOnTray);  // the new lung is not there yet
    EXPECT_GT(s.newLung->positionX(), w);
    s.d.wait(2.5);
    // Again 3.5 s after the release. This is an assertion that ends the test, because the next tap
    // only means something if the lung is there.
    ASSERT_EQ(s.newLung->position(), kOnTray);

    s.d.tap(kOnTray);
    s.d.wait(0.6);
    expectNear(s.newLung->position(), {0.567874f * w, 0.502577f * h});
    s.d.wait(1);
    expectNear(s.one("heartoperation/1.png")->position(), {0.224903f * w, 0.618546f * h});
    expectNear(s.one("heartoperation/2.png")->position(), {0.596241f * w, 0.618546f * h});
    expectNear(s.one("heartoperation/3.png")->position(), {0.409068f * w, 0.616646f * h});
    // The waits since the tap add up to 2.4 s here with no change of scene, and the fade to
    // Operation3 must be recorded by 2.5 s.
    s.d.wait(0.8);
    EXPECT_EQ(s.sceneChanges(), std::vector<std::string>{"Operation2/0"});
    s.d.wait(0.1);
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"Operation2/0", "Operation3/1"}));
}

// Before the cut, a touch on the bad lung leaves the circle where it marks the lung: the chip
// still goes onto the lung, not onto the tray.
TEST(KidneyLungReplacement, TouchingTheBadLungBeforeTheCutDoesNotMoveTheCircle) {
    Lungs s;
    Vec2 circleAt = s.circle->position();
    // After the cut this same touch would show the circle over the tray. If it moved the circle
    // now, placeChip would set the chip down there, and the exact check at the end would fail.
    s.d.tap(centre(s.badLung));
    EXPECT_EQ(s.circle->position(), circleAt);
    walk::kidney::placeChip(s.d);
    EXPECT_EQ(s.chip->position(), circleAt);
}

TEST(KidneyLungReplacement, BackKeyAsksForTheExitDialog) {
    Lungs s;
    s.d.back();
    EXPECT_EQ(s.d.events().hostCalls("showExitDialog").size(), 1u);
}
