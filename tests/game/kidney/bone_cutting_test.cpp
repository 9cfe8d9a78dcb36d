// The bone cutting scene: the cutter's ride, the three bone pieces tapped away in the order
// right, left, middle with the pointer showing each, and the circle as the way out.
#include <gtest/gtest.h>

#include "game/storylines/kidney/operation1.h"
#include "tests/game/kidney/kidney_support.h"

using namespace kidney_test;
using tandrimo::Operation1;

namespace {

// The base class is constructed first, so the scene is already booted when these members look up
// their nodes. The pointers own nothing, and the tests read them only until the circle leads to
// the next scene.
struct BoneCutting : Booted<Operation1> {
    Node* cutter = one("heartoperation/cutter/hand-cutter-base.png");
    Node* left = one("heartoperation/1.png");
    Node* right = one("heartoperation/2.png");
    Node* middle = one("heartoperation/3.png");
    Node* circle = one("heartshowscene/circle.png");
    Node* pointer = one("bodycutscene/hand.png");
    size_t boneSounds() { return played("sounds/bonecutsound.mp3"); }
};

}  // namespace

TEST(KidneyBoneCutting, CutterRideLoosensThePiecesAndThePointerShowsTheRightOne) {
    BoneCutting s;
    // Copies of the resting places, taken before the tap, because the ride's effect on the pieces
    // is measured as a shift of 20 points from them.
    Vec2 cutterAt = s.cutter->position();
    Vec2 leftAt = s.left->position(), rightAt = s.right->position();
    s.d.tap(centre(s.cutter));
    EXPECT_EQ(s.played("sounds/cutter machine sound.mp3"), 1u);
    EXPECT_FALSE(s.pointer->isVisible());
    EXPECT_EQ(s.one("heartoperation/cutter/cutter-blade.png")->numberOfRunningActions(), 1u);

    s.d.wait(1);
    expectNear(s.right->position(), rightAt + Vec2(20, 0));
    expectNear(s.one("heartshowscene/clampmachine/tool-box.png")->position(),
               {0.499464f * w, -1.177024f * h});
    // A stop is logged as an Effect event as well, so a count of one means the cutter's sound has
    // started and has not been stopped yet.
    EXPECT_EQ(s.d.events().count(Event::Kind::Effect), 1u);

    // At 2 s the left piece is loose, the cutter's sound is cut off and the pointer sweeps right.
    s.d.wait(1);
    expectNear(s.left->position(), leftAt - Vec2(20, 0));
    // Taking the last event of an empty log would be undefined, so the test ends here if there is
    // none.
    ASSERT_FALSE(s.d.events().all().empty());
    EXPECT_EQ(s.d.events().all().back().op, "stop_all");
    EXPECT_TRUE(s.pointer->isVisible());
    EXPECT_EQ(s.pointer->rotation(), 90);
    s.d.wait(1);
    // The tap has used two frames before the waits begin, so a sample can fall slightly off the
    // end of a sweep; the 8 points allow for that.
    expectNear(s.pointer->position(), {0.645399f * w, 0.653545f * h}, 8);
    s.d.wait(1);
    expectNear(s.pointer->position(), {0.829564f * w, 0.653545f * h}, 8);
    expectNear(s.cutter->position(), cutterAt - Vec2(700, 0));
}

TEST(KidneyBoneCutting, PiecesGoOnlyRightThenLeftThenMiddleAndThenTheCircleLeadsOn) {
    BoneCutting s;
    auto tapOn = [&](Node* n) { s.d.tap(centre(n)); };
    // Taps a piece and expects neither a move nor a sound. The 0.2 s give a wrongly started move
    // time to show. Positions are compared exactly, so the piece must be at rest when this is
    // called.
    auto stays = [&](Node* piece, const char* why) {
        Vec2 at = piece->position();
        size_t sounds = s.boneSounds();
        tapOn(piece);
        s.d.wait(0.2);
        EXPECT_EQ(piece->position(), at) << why;
        EXPECT_EQ(s.boneSounds(), sounds) << why;
    };

    for (Node* piece : {s.left, s.right, s.middle}) stays(piece, "before the cutter");
    tapOn(s.cutter);
    // Past the 2 s at which the left piece is loosened, so that shift cannot be mistaken for an
    // answer to the next taps.
    s.d.wait(2.5);
    stays(s.left, "left before right");
    stays(s.middle, "middle before right");
    tapOn(s.circle);
    EXPECT_EQ(s.d.sceneName(), "Operation1");

    // A tap takes two frames; the pointer's first sweep ends a second after it began.
    tapOn(s.right);
    EXPECT_EQ(s.boneSounds(), 1u);
    EXPECT_EQ(s.pointer->rotation(), -90);
    // 58 frames and the tap's two make 60, one second.
    s.d.step(58);
    expectNear(s.pointer->position(), {0.258384f * w, 0.653545f * h}, 0.5f);
    stays(s.middle, "middle before left");
    s.d.wait(1);
    // One full screen width to the right of its place: 0.596241 + 1.
    expectNear(s.right->position(), {1.596241f * w, 0.618546f * h});

    tapOn(s.left);
    EXPECT_EQ(s.boneSounds(), 2u);
    EXPECT_TRUE(s.pointer->isVisible());
    s.d.step(58);
    expectNear(s.pointer->position(), {0.42703f * w, 0.645575f * h}, 0.5f);
    s.d.wait(1);
    expectNear(s.left->position(), {-1.224903f * w, 0.618546f * h});
    tapOn(s.circle);
    // Each entry is a scene's name and its fade. Only the boot is listed, so the circle still
    // refuses with two pieces gone.
    EXPECT_EQ(s.sceneChanges(), std::vector<std::string>{"Operation1/0"});

    tapOn(s.middle);
    EXPECT_EQ(s.boneSounds(), 3u);
    EXPECT_FALSE(s.pointer->isVisible());
    s.d.wait(1);
    expectNear(s.middle->position(), {0.409068f * w, 1.616646f * h});
    tapOn(s.circle);
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"Operation1/0", "HammerMiniGame/0.5"}));
    // The cutter's start and three bone sounds make four; the stop at 2 s is not among them.
    EXPECT_EQ(s.d.events().effects().size(), 4u) << "the circle makes no sound";
}

// A player who taps the pieces away while the cutter still rides: the pieces stay gone and the
// pointer shows what comes next, not the right piece already taken.
TEST(KidneyBoneCutting, PiecesTappedDuringTheRideStayAway) {
    BoneCutting s;
    s.d.tap(centre(s.cutter));
    // The cutter has only just started, yet the pieces already answer: its start unlocks them, not
    // the end of its ride.
    s.d.tap(centre(s.right));
    s.d.tap(centre(s.left));
    EXPECT_EQ(s.boneSounds(), 2u);
    s.d.wait(3);
    // The ride loosens the right piece at 1 s and the left at 2 s; neither step may bring back a
    // piece that has gone.
    expectNear(s.right->position(), {1.596241f * w, 0.618546f * h});
    expectNear(s.left->position(), {-1.224903f * w, 0.618546f * h});
    EXPECT_NE(s.pointer->rotation(), 90) << "pointing at the right piece, which is gone";
    // Only a lower bound, one point loose, since the pointer may be anywhere in its sweep by now.
    EXPECT_GT(s.pointer->positionY(), 0.645575f * h - 1);

    s.d.tap(centre(s.middle));
    s.d.wait(1);
    s.d.tap(centre(s.circle));
    EXPECT_EQ(s.d.sceneName(), "HammerMiniGame");
}

// Pieces tapped away during the ride do not keep the cutter's sound from being cut off at 2 s.
TEST(KidneyBoneCutting, TheCutterSoundStopsAtTwoSecondsEvenWhenThePiecesWentDuringTheRide) {
    BoneCutting s;
    s.d.tap(centre(s.cutter));
    s.d.tap(centre(s.right));
    s.d.tap(centre(s.left));
    // Searches the whole log, so it stays true from the first stop onwards whatever is logged
    // later.
    auto stopped = [&] {
        for (const Event& e : s.d.events().all())
            if (e.kind == Event::Kind::Effect && e.op == "stop_all") return true;
        return false;
    };
    s.d.wait(1.8);  // the three taps took 0.1 s
    EXPECT_FALSE(stopped());
    // The two checks close in on the 2 s mark: 0.1 + 1.8 = 1.9 s is before it, and 2.05 s is
    // after.
    s.d.wait(0.15);
    EXPECT_TRUE(stopped());
}

TEST(KidneyBoneCutting, ThePointerKeepsShowingTheLeftPieceWhenTheRightWentDuringTheRide) {
    BoneCutting s;
    s.d.tap(centre(s.cutter));
    s.d.tap(centre(s.right));
    s.d.wait(3);
    EXPECT_EQ(s.pointer->rotation(), -90);
    EXPECT_TRUE(s.pointer->isVisible());
    // The pointer is still sweeping, so it is held to the two ends of its path with half a point
    // to spare.
    EXPECT_LE(s.pointer->positionX(), 0.258384f * w + 0.5f);
    EXPECT_GE(s.pointer->positionX(), 0.1041f * w - 0.5f);
    s.d.tap(centre(s.left));
    EXPECT_EQ(s.boneSounds(), 2u);
}

TEST(KidneyBoneCutting, TheCutterRidesOnce) {
    BoneCutting s;
    s.d.tap(centre(s.cutter));
    Vec2 rightAt = s.right->position();
    for (int again = 0; again < 4; ++again) {
        s.d.wait(0.1);
        // The centre is read anew each time, so the tap follows the cutter as it rides.
        s.d.tap(centre(s.cutter));
    }
    EXPECT_EQ(s.played("sounds/cutter machine sound.mp3"), 1u);
    s.d.wait(3);
    // A second ride would show here as a shift other than 20.
    expectNear(s.right->position(), rightAt + Vec2(20, 0));
}

TEST(KidneyBoneCutting, GermsStayInsideTheCircleArea) {
    BoneCutting s;
    // Four seconds at 60 frames each, checked before each step so that the starting places count
    // too.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        for (int i = 1; i <= 6; ++i) {
            Vec2 p = s.one("heartoperation/grms/" + std::to_string(i) + ".png")->position();
            // The 0.01 absorbs float rounding at the edges of the area.
            ASSERT_TRUE(p.x >= 0.1f * w - 0.01f && p.x <= 0.3f * w + 0.01f &&
                        p.y >= 0.4f * h - 0.01f && p.y <= 0.6f * h + 0.01f)
                << "germ " << i << " at " << p.x << "," << p.y;
        }
        s.d.step();
    }
}
