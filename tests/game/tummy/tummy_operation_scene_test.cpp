// The tummy operation scene: the one visible button at a time, the pouring, rubbing by move
// events, the marker line, the four strokes each armed a tenth of a second after the one before,
// the blood cleared drop by drop, and the skin opening that hands over to the hub 6 s later.
#include <gtest/gtest.h>

#include "game/shell/progress.h"
#include "game/storylines/tummy/tummy_operation_scene.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using tandrimo::TummyOperationScene;

namespace {

// All five buttons sit at this one point, so a tap here presses whichever is visible, and nothing
// when none is.
constexpr Vec2 kButtons{323.63f, 63.01f};

// Boots the scene first, as the base class, then finds its nodes in declaration order. The
// pointers are plain ones into the running scene, so they must not be followed after it has handed
// over. A tool looked up with at(0) throws here when its layer has no such node, before any step
// of the test runs.
struct Operating : Booted<TummyOperationScene> {
    Node* buttonA = one("tummyoperationscene/button/a.png");
    Node* button1 = one("tummyoperationscene/button/1.png");
    Node* button5 = one("tummyoperationscene/button/5.png");
    Node* button2a = one("tummyoperationscene/button/2a.png");
    Node* button6 = one("tummyoperationscene/button/6.png");
    Node* drop = one("tummyoperationscene/tool/drop.png");
    Node* pourer = one("tummyoperationscene/tool/tool.png");
    Node* hand = one("tummyoperationscene/xrayscene_hand.png");
    Node* patch = one("tummyoperationscene/tool/4.png");
    Node* line = one("tummyoperationscene/tool/marker-line.png");
    Node* pen = onLayer("tummyoperationscene/tool/5.png").at(0);
    Node* cutter = onLayer("tummyoperationscene/tool/3.png").at(0);
    Node* clearer = onLayer("tummyoperationscene/tool/1.png").at(0);
    Node* stain = one("tummyoperationscene/blood/4.png");
    std::vector<Node*> cuts = {
        one("tummyoperationscene/tool/cut/1.png"), one("tummyoperationscene/tool/cut/2.png"),
        one("tummyoperationscene/tool/cut/3.png"), one("tummyoperationscene/tool/cut/4.png")};
    std::vector<Node*> drops = onLayer("tummyoperationscene/blood/2.png");
    Node* openWound = one("tummyoperationscene/second/6.png");
    Node* skin = one("w1.png");

    // Takes the last child as the tip, which serves for the cutter and the clearer; the pen's test
    // takes the first child instead. The tool must have a child, since back() on an empty list is
    // undefined.
    Node* tipOf(Node* tool) { return tool->children().back().get(); }
    // The finger that puts the held cutter's tip on `mark`'s place.
    Vec2 onMark(int mark) { return fingerForTip(cutter, tipOf(cutter), cuts[mark]->position()); }
    size_t clicks() { return played("sounds/btn_clicksound.mp3"); }
};

}  // namespace

TEST(TummyOperation, SetUpShowsOnlyButtonAAndSwitchesTheMusic) {
    Operating s;
    const auto& all = s.d.events().all();
    // The interstitial is asked for before anything else the scene does.
    auto first = std::find_if(all.begin(), all.end(), [](const Event& e) {
        // Events of other kinds may come earlier and are passed over.
        return e.kind == Event::Kind::Host || e.kind == Event::Kind::Music ||
               e.kind == Event::Kind::Effect;
    });
    // Fatal, because the next lines read through the iterator.
    ASSERT_NE(first, all.end());
    EXPECT_EQ(first->name, "showChartBoostInterstital");
    EXPECT_EQ(first->arg, "mid");
    EXPECT_EQ(s.d.audio().musicPath(), "sounds/knee surgery background.wav");
    EXPECT_TRUE(s.d.audio().musicPlaying());

    for (Node* b : {s.buttonA, s.button1, s.button5, s.button2a, s.button6})
        expectNear(b->position(), kButtons);
    EXPECT_TRUE(s.buttonA->isVisible());
    for (Node* b : {s.button1, s.button5, s.button2a, s.button6}) EXPECT_FALSE(b->isVisible());
    // Fatal too, since the loop indexes ten drops. Tags run from 1 while indices run from 0, so
    // drops[3] carries tag 4.
    ASSERT_EQ(s.drops.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(s.drops[i]->tag(), static_cast<int>(i) + 1);
        EXPECT_EQ(s.drops[i]->opacity(), 0);
    }
    EXPECT_FLOAT_EQ(s.drops[3]->scaleY(), 1.2f);
    EXPECT_FALSE(s.skin->isVisible());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(s.d.events().warnings().empty()) << s.d.events().warnings().front();
}

TEST(TummyOperation, ButtonAPoursTheAntisepticOnItsTimetable) {
    Operating s;
    s.d.tap(kButtons);
    EXPECT_FALSE(s.buttonA->isVisible());
    EXPECT_EQ(s.clicks(), 1u);
    // The waits add up from the tap: 1 s, 2.1 s, 2.65 s and 3.1 s. Changing one shifts the moment
    // of every check after it.
    s.d.wait(1);
    expectNear(s.pourer->position(), {344, 469}, 0.5f);
    s.d.wait(1.1);
    EXPECT_FLOAT_EQ(s.pourer->rotation(), 45);
    EXPECT_EQ(s.hand->opacity(), 0);
    s.d.wait(0.55);  // 2.6 s after the tap
    EXPECT_EQ(s.hand->opacity(), 255);
    s.d.wait(0.45);
    EXPECT_EQ(s.drop->opacity(), 255);
    expectNear(s.pourer->position(), {760, 469}, 0.5f);
    EXPECT_EQ(s.played("sounds/ToolsComingGoing.mp3"), 2u);

    // Where the other four buttons sit, a tap does nothing while they are hidden.
    s.d.tap(kButtons);
    // Button 1 would have clicked and shown the pen, so these two checks prove that it did not
    // answer while hidden.
    EXPECT_EQ(s.clicks(), 1u);
    EXPECT_FALSE(s.pen->isVisible());
}

TEST(TummyOperation, EightyFiveRubsFillThePatchAndTheNextCallsTheMarker) {
    Operating s;
    s.d.tap(kButtons);
    // By 3.1 s the drop is at 255, which the sums below start from.
    s.d.wait(3.1);
    Vec2 at = centre(s.patch);
    s.down(at);
    ASSERT_EQ(s.patch->tag(), 1);
    EXPECT_FALSE(s.hand->isVisible());
    auto loops = s.d.events().effects("sounds/rubsound.mp3");
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_TRUE(loops[0]->loop);
    EXPECT_EQ(static_cast<unsigned>(tandrimo::rubsound), loops[0]->id);

    // Moves count, not distance: the finger barely stirs.
    for (int i = 0; i < 84; ++i) s.move(at + Vec2(static_cast<float>(i % 2), 0));
    // Each move adds 3 to the patch and takes 3 from the drop: 84 x 3 = 252, and 255 - 252 = 3.
    EXPECT_EQ(s.patch->opacity(), 252);
    EXPECT_EQ(s.drop->opacity(), 3);
    // Move 85 reaches 255 and 0 exactly, yet the button waits for move 86, which finds the patch
    // already full.
    s.move(at);
    EXPECT_EQ(s.patch->opacity(), 255);
    EXPECT_EQ(s.drop->opacity(), 0);
    EXPECT_FALSE(s.button1->isVisible());
    s.move(at + Vec2(1, 0));
    EXPECT_TRUE(s.button1->isVisible());

    s.up(at);
    // Checks the very id that was started, then that no other loop is left over.
    EXPECT_FALSE(s.d.audio().isEffectPlaying(loops[0]->id));
    EXPECT_TRUE(s.d.audio().loopingEffects().empty());
    // Once full, the patch no longer starts the sound.
    s.down(at);
    EXPECT_EQ(s.played("sounds/rubsound.mp3"), 1u);
    s.up(at);
}

// A rub finished before the drop has been poured, or while it still fades in, leaves no drop
// on the finished patch.
TEST(TummyOperation, ACompleteRubLeavesNoDropBehind) {
    for (double startAfter : {0.1, 2.3}) {
        SCOPED_TRACE(startAfter);
        Operating s;
        s.d.tap(kButtons);
        s.d.wait(startAfter);
        Vec2 at = centre(s.patch);
        s.down(at);
        // 86 moves are the 85 that fill the patch and the one that calls button 1.
        for (int i = 0; i < 86; ++i) s.move(at + Vec2(static_cast<float>(i % 2), 0));
        s.up(at);
        ASSERT_EQ(s.patch->opacity(), 255);
        // Takes both rounds to at least 3.1 s after the tap, when a pour without rubbing has its
        // drop at 255: 0.1 + 3 = 3.1 and 2.3 + 3 = 5.3.
        s.d.wait(3);
        EXPECT_EQ(s.drop->opacity(), 0);
    }
}

TEST(TummyOperation, LiftingMidRubStopsTheLoopAndTouchingAgainRestartsIt) {
    Operating s;
    s.d.tap(kButtons);
    s.d.wait(3.1);
    Vec2 at = centre(s.patch);
    s.down(at);
    // Moves to the same point count as well: 40 x 3 = 120.
    for (int i = 0; i < 40; ++i) s.move(at);
    s.up(at);
    EXPECT_TRUE(s.d.audio().loopingEffects().empty());
    EXPECT_EQ(s.patch->opacity(), 120);
    // Moves with no finger on the patch rub nothing.
    s.down({600, 900});
    s.move({600, 890});
    s.up({600, 890});
    EXPECT_EQ(s.patch->opacity(), 120);

    s.down(at);
    auto loops = s.d.events().effects("sounds/rubsound.mp3");
    // The new touch starts a second effect with its own id. The first must be gone from the loops,
    // and rubsound must hold the new id.
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(s.d.audio().loopingEffects(), std::vector<unsigned>{loops[1]->id});
    EXPECT_EQ(static_cast<unsigned>(tandrimo::rubsound), loops[1]->id);
    // 40 + 45 = 85 moves fill the patch and the 46th shows button 1, so what was rubbed before the
    // lift is kept.
    for (int i = 0; i < 46; ++i) s.move(at);
    EXPECT_TRUE(s.button1->isVisible());
    s.up(at);
    EXPECT_TRUE(s.d.audio().loopingEffects().empty());
}

TEST(TummyOperation, ASecondFingerOnThePatchLeavesOneRubSoundPlaying) {
    Operating s;
    s.d.tap(kButtons);
    s.d.wait(3.1);
    Vec2 at = centre(s.patch);
    // Touches go straight to the driver here, to give each finger its own id, 0 and 1, and to have
    // both down before the next step.
    s.d.touch(TouchPhase::Began, at, 0);
    s.d.touch(TouchPhase::Began, at + Vec2(20, 0), 1);
    s.d.step();
    // Both touches play the sound, but only one loop may survive, and it must end once both
    // fingers are up.
    EXPECT_EQ(s.played("sounds/rubsound.mp3"), 2u);
    EXPECT_EQ(s.d.audio().loopingEffects().size(), 1u);
    s.d.touch(TouchPhase::Ended, at + Vec2(20, 0), 1);
    s.d.touch(TouchPhase::Ended, at, 0);
    s.d.step();
    EXPECT_TRUE(s.d.audio().loopingEffects().empty());
}

TEST(TummyOperation, RubbingBeforeThePourLeavesTheDropClear) {
    Operating s;
    s.d.tap(kButtons);
    Vec2 at = centre(s.patch);
    // There is no wait after the tap: the drop is still at 0, where taking 3 off in a byte would
    // give 253.
    s.down(at);
    for (int i = 0; i < 10; ++i) s.move(at);
    EXPECT_EQ(s.drop->opacity(), 0);  // not wrapped round to nearly opaque
    EXPECT_EQ(s.patch->opacity(), 30);
    s.up(at);
}

TEST(TummyOperation, ThePenLeavesOnlyOnceTheLineIsDrawn) {
    Operating s;
    // Brings the scene to the point where button 1 is showing, so the tap below presses it.
    walk::tummy::pourAndRub(s.d);
    s.d.tap(kButtons);
    ASSERT_TRUE(s.pen->isVisible());
    EXPECT_EQ(s.hand->numberOfRunningActions(), 1u);

    s.down(centre(s.pen));
    EXPECT_FALSE(s.hand->isVisible());
    // The finger holds the pen by its position, not its tip, so the place to move to is worked out
    // from the tip.
    Vec2 onLine = fingerForTip(s.pen, s.pen->children().front().get(), s.line->position());
    s.move(onLine);
    s.d.wait(1);
    EXPECT_GT(s.line->opacity(), 0);
    EXPECT_LT(s.line->opacity(), 255);
    s.up(onLine);  // too soon: the pen stays where it was dropped
    expectNear(s.pen->position(), onLine);
    EXPECT_FALSE(s.button5->isVisible());

    // The line goes on fading in with no finger down, 3.1 s in all since the pen reached it.
    s.d.wait(2.1);
    EXPECT_EQ(s.line->opacity(), 255);
    // The finished line is acted on at a release, so the pen has to be picked up and let go once
    // more.
    s.down(onLine);
    s.up(onLine);
    EXPECT_TRUE(s.button5->isVisible());
    s.d.wait(0.5);
    expectNear(s.pen->position(), {-150, 438});
}

TEST(TummyOperation, EachStrokeIsArmedATenthOfASecondAfterTheOneBefore) {
    Operating s;
    walk::tummy::pourAndRub(s.d);
    walk::tummy::drawLine(s.d);
    s.d.tap(kButtons);
    ASSERT_TRUE(s.cutter->isVisible());
    s.down(centre(s.cutter));
    ASSERT_EQ(s.cutter->tag(), 1);

    // The first stroke aims at the second mark's place.
    s.move(s.onMark(1));
    EXPECT_TRUE(s.cuts[0]->isVisible());
    EXPECT_FALSE(s.line->isVisible());
    EXPECT_EQ(s.played("sounds/cutsound.mp3"), 1u);
    // So does the second, but not before a tenth of a second has passed.
    s.d.step(4);
    s.move(s.onMark(1) + Vec2(1, 0));
    EXPECT_FALSE(s.cuts[1]->isVisible());
    s.d.step(2);
    s.move(s.onMark(1));
    EXPECT_TRUE(s.cuts[1]->isVisible());

    // Let go between two strokes: the cut is not whole, the cutter stays.
    s.up(s.onMark(1));
    EXPECT_FALSE(s.button2a->isVisible());
    s.d.wait(0.2);
    // The cutter's position is where the finger let go, so adding the distance from position to
    // centre puts this touch on its middle.
    s.down(s.onMark(1) + (centre(s.cutter) - s.cutter->position()));
    s.move(s.onMark(2));
    EXPECT_TRUE(s.cuts[2]->isVisible());
    s.d.wait(0.2);
    s.move(s.onMark(3));
    EXPECT_TRUE(s.cuts[3]->isVisible());
    // The fourth cut takes the place of the three before it rather than joining them.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.cuts[static_cast<size_t>(i)]->isVisible());
    EXPECT_EQ(s.played("sounds/cutsound.mp3"), 4u);

    // Counted just before the release, because earlier tools have already played the same sound.
    size_t toolSounds = s.played("sounds/ToolsComingGoing.mp3");
    s.up(s.onMark(3));
    EXPECT_TRUE(s.button2a->isVisible());
    EXPECT_EQ(s.played("sounds/ToolsComingGoing.mp3"), toolSounds + 1);
    s.d.wait(0.5);
    // The cutter leaves sideways: x goes to -150 while y stays at the height of the release.
    expectNear(s.cutter->position(), {-150, s.onMark(3).y});
    for (Node* blood : s.drops) EXPECT_EQ(blood->opacity(), 255);
}

TEST(TummyOperation, ReleasingTheCutterWithAStrokeArmedChangesNothing) {
    Operating s;
    walk::tummy::pourAndRub(s.d);
    walk::tummy::drawLine(s.d);
    s.d.tap(kButtons);
    Vec2 at = centre(s.cutter);
    s.down(at);
    // So small a move does not make the first stroke, which stays armed when the finger lifts.
    s.move(at + Vec2(5, 5));
    s.up(at + Vec2(5, 5));
    EXPECT_TRUE(s.cutter->isVisible());
    expectNear(s.cutter->position(), at + Vec2(5, 5));
    EXPECT_FALSE(s.button2a->isVisible());
    for (Node* blood : s.drops) EXPECT_EQ(blood->opacity(), 0);
}

TEST(TummyOperation, EachDropIsClearedOnceAndTheToolLeavesWhenAllAreGone) {
    Operating s;
    walk::tummy::pourAndRub(s.d);
    walk::tummy::drawLine(s.d);
    walk::tummy::cutTummy(s.d);
    s.d.tap(kButtons);
    s.d.wait(0.5);
    Node* tip = s.tipOf(s.clearer);
    Vec2 at = centre(s.clearer);
    s.down(at);
    EXPECT_FALSE(s.stain->isVisible());
    // Back and forth over the first drop: one sound, one fade.
    Vec2 onFirst = fingerForTip(s.clearer, tip, s.drops[0]->position());
    // The tip meets the drop four times, three in the loop and once after it, moving 200 points
    // away in between. A second sound would mean that a drop can be cleared twice.
    for (int i = 0; i < 3; ++i) {
        s.move(onFirst);
        s.move(onFirst + Vec2(200, 0));
    }
    s.move(onFirst);
    EXPECT_EQ(s.played("sounds/boviesound.mp3"), 1u);
    EXPECT_TRUE(s.stain->isVisible());
    s.d.wait(0.5);
    EXPECT_EQ(s.drops[0]->opacity(), 0);
    s.up(onFirst);
    // Nine drops remain, so lifting only leaves the tool where it is.
    EXPECT_FALSE(s.button6->isVisible());
    expectNear(s.clearer->position(), onFirst);

    s.down(onFirst);
    // Starts at 1, as the first drop is already gone: 1 + 9 = 10 sounds.
    for (size_t i = 1; i < s.drops.size(); ++i)
        s.move(fingerForTip(s.clearer, tip, s.drops[i]->position()));
    EXPECT_EQ(s.played("sounds/boviesound.mp3"), 10u);
    EXPECT_FALSE(s.button6->isVisible());  // not before the finger lifts
    s.up(onFirst);
    EXPECT_TRUE(s.button6->isVisible());
    s.d.wait(0.5);
    EXPECT_FLOAT_EQ(s.clearer->positionX(), -150);
}

TEST(TummyOperation, TheSkinOpensOnATapAndTheHubFadesInSixSecondsLater) {
    Operating s;
    walk::tummy::pourAndRub(s.d);
    walk::tummy::drawLine(s.d);
    walk::tummy::cutTummy(s.d);
    walk::tummy::clearBlood(s.d);
    s.d.tap(kButtons);
    EXPECT_TRUE(s.openWound->isVisible());
    EXPECT_TRUE(s.skin->isVisible());
    // The fixture holds the hand as a Node, while the flip is read from a Sprite.
    EXPECT_TRUE(dynamic_cast<tdm::Sprite*>(s.hand)->isFlippedX());
    EXPECT_TRUE(s.hand->isVisible());
    EXPECT_EQ(s.hand->opacity(), 255);

    // Armed 0.4 s after button 6.
    s.d.tap(centre(s.skin));
    // This tap comes too early and must not use up the opening, so that the one after 0.4 s still
    // works.
    EXPECT_EQ(s.played("sounds/skinopensound.mp3"), 0u);
    s.d.wait(0.4);
    s.d.tap(centre(s.skin));
    EXPECT_EQ(s.played("sounds/skinopensound.mp3"), 1u);
    EXPECT_FALSE(s.hand->isVisible());
    s.d.tap(centre(s.skin));  // once only
    EXPECT_EQ(s.played("sounds/skinopensound.mp3"), 1u);

    auto* skin = dynamic_cast<tdm::Sprite*>(s.skin);
    s.d.wait(4.9);
    EXPECT_TRUE(skin->isFrameDisplayed("w5.png"));
    s.d.wait(0.9);  // 5.9 s after the tap
    // The one change so far is this scene's own start. The hub's must be asked for between this
    // check and the next, as the wait crosses 6 s.
    EXPECT_EQ(s.sceneChanges().size(), 1u);
    s.d.wait(0.2);
    EXPECT_EQ(s.sceneChanges(),
              (std::vector<std::string>{"TummyOperationScene/0", "TargetShowScene/0.5"}));
    // Outlasts the change to the hub. The fixture's nodes belong to the scene being left, so only
    // the driver is asked from here on.
    s.d.wait(1);
    EXPECT_EQ(s.d.sceneName(), "TargetShowScene");
}
