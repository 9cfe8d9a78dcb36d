// The dirt and thorn cleaning: 255 wipes of dirt, five thorns into the dish one at a time, six
// pieces cut by the blade's tip, the blood wiped off, and the fade to the hand opening.
#include "game/storylines/hand/dirt_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/hand/hand_scene_fixture.h"

namespace hand_test {
namespace {

// Clean and used cotton are separate nodes. In the last step they move together and trade opacity,
// so a test has to check both.
constexpr const char* kCotton = "surgery/cotton-ball-clean.png";
constexpr const char* kUsedCotton = "surgery/cotton-ball-clean 2.png";
constexpr const char* kDirt = "surgery/hand 1/dirt.png";
constexpr const char* kBlade = "surgery/hand 1/cutter/blade.png";
// The picker is also two nodes, of which one shows at a time. The tip hangs on the open one, so
// aiming goes through that node even while the closed one is visible.
constexpr const char* kPickerOpen = "checkup/kanty-pikar-open.png";
constexpr const char* kPickerClosed = "checkup/kanty-pikar-close.png";
constexpr const char* kDish = "checkup/plate.png";
constexpr const char* kThorn = "checkup/kanty.png";
constexpr const char* kTools = "sounds/ToolsComingGoing.mp3";
constexpr const char* kPluck = "sounds/pluck.wav";
constexpr const char* kDrop = "sounds/020480566-metal-object-falling.mp3";
constexpr const char* kCut = "sounds/cutsound.mp3";

std::string piece(int i) {
    return "surgery/hand 1/cutter/" + std::to_string(i) + ".png";
}

// Each to...Step helper plays the scene from its start, because a tool slides in only after the
// step before it is finished.
class HandDirtScene : public HandScene<tandrimo::DirtScene> {
protected:
    // The thorn in the dish has the same image, so the 100 is needed to get just the five on the
    // hand. They come in the order in which the layout places them.
    Node* thorn(size_t i) { return d.find(kThorn, 100).at(i); }
    // The tips inside the blade and the open picker use this image too, so the search is limited
    // to the layer.
    Node* bloodyWound() { return onLayer("checkup/wound-1.png").at(0); }

    // The picker's tip (a child of the open picker) on a point.
    Vec2 pickerOn(Vec2 target) {
        Node* picker = one(kPickerOpen);
        // The result is a finger position, not a tip position: the tool's own position follows the
        // finger, and the tip sits to one side of it.
        return fingerForTip(picker, target);
    }
    Vec2 bladeOn(Vec2 target) {
        Node* blade = one(kBlade);
        return fingerForTip(blade, target);
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the first failure
    // reported is the one to read.
    void toThornStep() {
        walk::hand::wipeDirt(d);
        d.wait(1.0);  // the cotton leaves, the picker comes
        ASSERT_EQ(one(kPickerOpen)->position(), Vec2(100, 300));
    }
    void toCutStep() {
        walk::hand::wipeDirt(d);
        walk::hand::pluckThorns(d);
        d.wait(1.0);  // the pickers leave while the blade comes, half a second behind
        ASSERT_EQ(one(kBlade)->position(), Vec2(200, 300));
    }
    void toWoundStep() {
        walk::hand::wipeDirt(d);
        walk::hand::pluckThorns(d);
        walk::hand::cutPieces(d);
        d.wait(1.0);
        // The cotton comes back to the place it had in the first step, this time to wipe the
        // blood.
        ASSERT_EQ(one(kCotton)->position(), Vec2(200, 300));
    }
};

TEST_F(HandDirtScene, SetUpAsksForTheMidInterstitialAndSwitchesToTheSurgeryMusic) {
    auto calls = d.events().hostCalls("showChartBoostInterstital");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->arg, "mid");
    EXPECT_EQ(d.audio().musicPath(), "sounds/knee surgery background.wav");
    EXPECT_TRUE(d.audio().musicPlaying());
    bool stoppedEffects = false;
    // One stop_all anywhere in the event log is enough; its order against the music is not
    // checked.
    for (const auto& e : d.events().all()) stoppedEffects |= e.op == "stop_all";
    EXPECT_TRUE(stoppedEffects);

    // This first play belongs to the cotton sliding in, so later counts of this sound in a test
    // start from one.
    EXPECT_EQ(played(kTools), 1u);
    d.wait(0.5);
    EXPECT_EQ(one(kCotton)->position(), Vec2(200, 300));
    EXPECT_LT(one(kPickerOpen)->positionX(), 0);
    EXPECT_LT(one(kBlade)->positionX(), 0);

    d.back();
    EXPECT_EQ(hostCalls("showExitDialog"), 1u);
    EXPECT_EQ(d.sceneName(), "DirtScene");
}

// Each move with the cotton over the dirt takes 1 off its opacity: 255 - 100 = 155 in the first
// touch, then 155 - 154 = 1, and one last move reaches 0.
TEST_F(HandDirtScene, TheDirtGoesAfter255WipesOverItEvenAcrossSeveralTouches) {
    d.wait(0.5);
    Node* cotton = one(kCotton);
    Node* dirt = one(kDirt);
    Vec2 onDirt = dirt->position();

    down(cotton->position());
    move({200, 250});  // the cotton follows, but not over the dirt
    EXPECT_EQ(cotton->position(), Vec2(200, 250));
    EXPECT_EQ(dirt->opacity(), 255);
    rub(onDirt, 100);
    EXPECT_EQ(dirt->opacity(), 155);
    up();

    // Lifted and touched again, the wiping goes on where it left off.
    down(cotton->position());
    rub(onDirt, 154);
    EXPECT_EQ(dirt->opacity(), 1);
    EXPECT_EQ(played(kTools), 1u);
    // The step ends inside this move, with the finger still down: the tool sound plays before up()
    // is called.
    move(onDirt);
    EXPECT_EQ(dirt->opacity(), 0);
    EXPECT_EQ(played(kTools), 2u);
    up();

    d.wait(0.5);
    EXPECT_EQ(cotton->positionX(), 1111);
    EXPECT_EQ(played(kTools), 3u);  // thornPicker brings the picker
    d.wait(0.5);
    EXPECT_EQ(one(kPickerOpen)->position(), Vec2(100, 300));
}

// Whether the cotton is held is settled where the finger goes down. Passing over the dirt later
// does not count, or 20 moves would have left it at 235.
TEST_F(HandDirtScene, ADragThatBeginsOffTheCottonMovesNothing) {
    d.wait(0.5);
    Node* cotton = one(kCotton);
    down({500, 100});
    rub(one(kDirt)->position(), 20);
    up();
    EXPECT_EQ(cotton->position(), Vec2(200, 300));
    EXPECT_EQ(one(kDirt)->opacity(), 255);
}

TEST_F(HandDirtScene, EachThornGoesToTheDishBeforeTheNextCanBePlucked) {
    toThornStep();
    Node* open = one(kPickerOpen);
    Node* closed = one(kPickerClosed);
    Node* dish = one(kDish);
    // The dish carries its own thorn as a child; a drop makes that one opaque rather than moving
    // the plucked node.
    Node* dishThorn = dish->children().front().get();

    down(open->position());
    move(pickerOn(thorn(0)->position()));
    EXPECT_EQ(played(kPluck), 1u);
    EXPECT_FALSE(thorn(0)->isVisible());
    EXPECT_FALSE(open->isVisible());
    EXPECT_TRUE(closed->isVisible());
    // The closed picker has to take over exactly where the open one stood, or the thorn would seem
    // to jump at the pluck.
    EXPECT_EQ(closed->position(), open->position());

    // A full picker takes no other thorn.
    move(pickerOn(thorn(1)->position()));
    EXPECT_EQ(played(kPluck), 1u);
    EXPECT_TRUE(thorn(1)->isVisible());

    // Plucking is what calls the dish in from the left, from x -290 to 190, and it needs this time
    // to arrive.
    d.wait(0.3);
    EXPECT_EQ(dish->position(), Vec2(190, 150));
    // The drop also happens on a move, with no need to lift the finger.
    move(pickerOn(dish->position()));
    EXPECT_EQ(played(kDrop), 1u);
    EXPECT_FALSE(closed->isVisible());
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(dishThorn->opacity(), 255);

    // Until the dish has gone and thornFun has run, the picker takes nothing.
    move(pickerOn(thorn(1)->position()));
    EXPECT_EQ(played(kPluck), 1u);
    d.wait(0.9);
    EXPECT_EQ(dish->positionX(), -1111);
    // The finger is already on this point, so one unit sideways gives a real change of place while
    // the tip still covers the thorn.
    move(pickerOn(thorn(1)->position()) + Vec2(1, 0));
    EXPECT_EQ(played(kPluck), 2u);
    EXPECT_FALSE(thorn(1)->isVisible());
}

TEST_F(HandDirtScene, AThornLetGoAwayFromTheDishStaysInThePicker) {
    toThornStep();
    Node* open = one(kPickerOpen);
    Node* closed = one(kPickerClosed);
    Node* dish = one(kDish);

    down(open->position());
    move(pickerOn(thorn(0)->position()));
    d.wait(0.3);
    // This point is clear of the dish, so lifting here must neither drop the thorn nor send the
    // dish away, even after two seconds.
    move({450, 300});
    up();
    d.wait(2);
    EXPECT_TRUE(closed->isVisible());
    EXPECT_EQ(played(kDrop), 0u);
    EXPECT_EQ(dish->position(), Vec2(190, 150));

    // The closed picker is picked up where the open one's box is, and dropped over the dish.
    down(closed->position());
    move(pickerOn(dish->position()));
    EXPECT_EQ(played(kDrop), 1u);
    EXPECT_FALSE(closed->isVisible());
}

TEST_F(HandDirtScene, TheFifthThornSendsThePickersAwayAndBringsTheBlade) {
    toThornStep();
    walk::hand::pluckThorns(d);
    EXPECT_EQ(played(kPluck), 5u);
    EXPECT_EQ(played(kDrop), 5u);
    // The exchange is staggered: the pickers are gone after the first half second, and the blade
    // is in place after the second.
    d.wait(0.5);
    EXPECT_EQ(one(kPickerOpen)->positionX(), 1111);
    EXPECT_EQ(one(kPickerClosed)->positionX(), 1111);
    d.wait(0.5);
    EXPECT_EQ(one(kBlade)->position(), Vec2(200, 300));

    // The picker takes nothing now, not even the thorn left in the dish.
    size_t drops = played(kDrop);
    down({100, 300});
    move(pickerOn(one(kDish)->position()));
    up();
    EXPECT_EQ(played(kDrop), drops);
}

TEST_F(HandDirtScene, OnlyTheBladesTipCutsAndOnePieceFliesAtATime) {
    toCutStep();
    Node* blade = one(kBlade);
    Node* first = one(piece(1), 100);
    Node* second = one(piece(2), 100);

    down(blade->position());
    move(first->position());  // the blade's middle over the piece
    EXPECT_EQ(played(kCut), 0u);
    move(bladeOn(first->position()));
    EXPECT_EQ(played(kCut), 1u);
    // A running action means the cut piece is in flight, and during that time the blade cuts
    // nothing else.
    EXPECT_GT(first->numberOfRunningActions(), 0u);

    move(bladeOn(second->position()));
    EXPECT_EQ(played(kCut), 1u);
    d.wait(1.0);
    // The flight ends far below the screen, and only then is the second piece open to the blade.
    EXPECT_EQ(first->positionY(), -1111);
    move(bladeOn(second->position()) + Vec2(1, 0));
    EXPECT_EQ(played(kCut), 2u);
    EXPECT_GT(second->numberOfRunningActions(), 0u);
}

TEST_F(HandDirtScene, TheCutStepEndsWhenTheFingerLiftsAfterTheSixthPiece) {
    toCutStep();
    Node* blade = one(kBlade);
    down(blade->position());
    for (int i = 1; i <= 6; ++i) {
        move(bladeOn(one(piece(i), 100)->position()));
        ASSERT_EQ(played(kCut), static_cast<size_t>(i));
        // The wait lets each piece land so that the next can be cut. It is left out after the
        // sixth, which must still be falling when the finger lifts.
        if (i < 6) d.wait(1.0);
    }
    size_t tools = played(kTools);
    Vec2 bladeAt = blade->position();
    // Holding on for half a second shows that the sixth cut alone does not end the step; the lift
    // does.
    d.wait(0.5);
    EXPECT_EQ(blade->position(), bladeAt);  // still in the hand
    EXPECT_EQ(played(kTools), tools);

    up();
    EXPECT_EQ(played(kTools), tools + 1);
    EXPECT_GT(one(piece(6), 100)->numberOfRunningActions(), 0u);  // still falling
    d.wait(1.0);
    EXPECT_EQ(blade->positionX(), 1111);
    EXPECT_EQ(one(kCotton)->position(), Vec2(200, 300));

    // Later touches do not end the step again.
    d.tap({600, 900});
    EXPECT_EQ(played(kTools), tools + 1);
}

// Every wipe moves 1 of opacity from the wound and the clean cotton to the used one. After 254
// wipes they stand at 1, 1 and 254, and the next gives 0, 0 and 255.
TEST_F(HandDirtScene, TheCottonTurnsUsedOver255WipesAndTheSceneFadesToTheHandOpening) {
    toWoundStep();
    Node* clean = one(kCotton);
    Node* used = one(kUsedCotton);
    Node* wound = bloodyWound();

    down(clean->position());
    move({200, 250});  // not over the wound
    EXPECT_EQ(wound->opacity(), 255);
    EXPECT_EQ(used->position(), Vec2(200, 250));
    rub(wound->position(), 254);
    EXPECT_EQ(wound->opacity(), 1);
    EXPECT_EQ(used->opacity(), 254);
    EXPECT_EQ(clean->opacity(), 1);
    move(wound->position());
    EXPECT_EQ(wound->opacity(), 0);
    EXPECT_EQ(used->opacity(), 255);
    EXPECT_EQ(clean->opacity(), 0);
    up();

    // The two waits bracket the change: not yet after 0.4 s, done by 0.6 s.
    d.wait(0.4);
    EXPECT_EQ(d.sceneName(), "DirtScene");
    d.wait(0.2);
    EXPECT_EQ(d.sceneName(), "HandOpenScene");
    // The scene name is already the new one while the fade is still running.
    EXPECT_TRUE(d.inTransition());
    const auto& events = d.events().all();
    // Searching from the back finds the latest scene event, not the one logged when this scene was
    // started.
    auto last = std::find_if(events.rbegin(), events.rend(), [](const auto& e) {
        return e.kind == tdm::headless::Event::Kind::Scene;
    });
    // Reading the fade through rend() would be undefined, so a missing event has to stop the test
    // here.
    ASSERT_NE(last, events.rend());
    EXPECT_FLOAT_EQ(last->fade, 0.5f);
    walk::waitForScene(d, "HandOpenScene", 1);
}

}  // namespace
}  // namespace hand_test
