// The examination tools: each one's mark, the protocol every dragged tool shares, and the
// timing and order rules of the thermometer, the eye drops, the tissue and the ECG.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/game/checkup/checkup_room.h"

using namespace checkup_test;
using checkup_walk::onLayer;
using checkup_walk::worldPosition;
using E = CheckUpScene::Examination;

namespace {

// Plays the examination tools through the headless room and checks marks, locks, sounds and
// timing. Tests either run a whole step from checkup_walk or send raw touches to stop halfway,
// then compare the room before and after a moment in time. Marks gather in the room for as long as
// it lives, so cases boot their own. A tool that is out keeps the other buttons locked until
// isToolFree() turns true, which can be later than its mark. Returning the marks as a set lets one
// comparison catch both a missing mark and an extra one.
std::set<int> marked(const Room& room) {
    std::set<int> out;
    const auto& m = room.scene().examinationMarks();
    for (int e = 0; e < CheckUpScene::kExaminationCount; ++e)
        if (m[e] != 0) out.insert(e);
    return out;
}

// Sorts by x so that index 0 is the patient's left-hand tear on the screen, whatever order the
// scene added them in. The order must be taken again after the tears are moved if it could have
// changed.
std::vector<Node*> tearsLeftToRight(const Room& room) {
    std::vector<Node*> t = onLayer(room.d, "checkup scene/tools/eye-drop-3.png");
    std::sort(t.begin(), t.end(), [](Node* a, Node* b) { return a->positionX() < b->positionX(); });
    return t;
}

}  // namespace

TEST(CheckUpTools, EachExaminationSetsItsOwnMarksAndFreesTheButtons) {
    using Step = std::function<void(Driver&)>;
    // The marks are the full set expected at the end, not just the tool's own. The tissue needs
    // tears to wipe, so its case plays the eye drops first and expects their two marks as well.
    const struct {
        const char* name;
        Step play;
        std::set<int> marks;
        // True unless a case says otherwise. Wound cream is the one case that turns it off, while
        // the injection sparkles although it sets no mark.
        bool celebrates = true;
    } cases[] = {
        {"stethoscope", checkup_walk::listenToHeart, {E::kStethoscopeMark}},
        {"thermometer", checkup_walk::takeTemperature, {E::kThermometerMark}},
        {"oxygen", checkup_walk::giveOxygen, {E::kOxygenMark}},
        {"eye drops", checkup_walk::putInEyeDrops, {E::kEyeDropsMark, E::kDropSoundMark}},
        {"tissue",
         [](Driver& d) {
             checkup_walk::putInEyeDrops(d);
             checkup_walk::wipeTears(d);
         },
         {E::kEyeDropsMark, E::kDropSoundMark, E::kTissueMark}},
        {"ECG", checkup_walk::recordEcg, {E::kEcgMark}},
        {"tweezers",
         [](Driver& d) { checkup_walk::pluckThorns(d, true); },
         {E::kTweezersThornsMark}},
        {"mirror picker",
         [](Driver& d) { checkup_walk::pluckThorns(d, false); },
         {E::kMirrorPickerThornsMark}},
        {"bandage", [](Driver& d) { checkup_walk::applyBandage(d); }, {E::kBandageDesignMark}},
        {"wound cream", checkup_walk::applyCream, {E::kDropSoundMark}, false},
        {"injection", checkup_walk::giveInjection, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        c.play(room.d);
        EXPECT_EQ(marked(room), c.marks);
        EXPECT_TRUE(room.scene().isToolFree());
        // Compares two truths, so a sparkle where none belongs fails just like a missing one. How
        // often it plays is left open.
        EXPECT_EQ(room.plays("sounds/sparkle.wav") > 0, c.celebrates);
        EXPECT_TRUE(room.d.events().warnings().empty());
    }
}

// Let go anywhere but on the target, every dragged tool goes back to its button, marks
// nothing, and can be taken again.
TEST(CheckUpTools, AToolLetGoOffTargetGoesHome) {
    // The homes repeat the places in the layout test, as fractions of 640 by 960. The plaster's
    // tool is the first bandage picture, not one from the tools folder.
    const struct {
        const char* icon;
        const char* tool;
        Vec2 home;
    } tools[] = {
        {"checkup scene/buttons/stethoscope.png",
         "checkup scene/tools/stethoscope.png",
         {0.17972f * 640, 0.160962f * 960}},
        {"checkup scene/buttons/thermometer.png",
         "checkup scene/tools/thermometer.png",
         {0.139095f * 640, 0.352629f * 960}},
        {"checkup scene/buttons/oxygen.png",
         "checkup scene/tools/oxygen.png",
         {0.09222f * 640, 0.481795f * 960}},
        {"checkup scene/buttons/eye-drop.png",
         "checkup scene/tools/eye-drop.png",
         {0.095345f * 640, 0.694295f * 960}},
        {"checkup scene/buttons/tweezer.png",
         "checkup scene/tools/tweezer.png",
         {0, 0.850545f * 960}},
        {"checkup scene/buttons/mirror-picker.png",
         "checkup scene/tools/mirror-picker.png",
         {0.109095f * 640, 0.219295f * 960}},
        {"checkup scene/buttons/wound-recovery-careem.png",
         "checkup scene/tools/wound-recovery-careem.png",
         {0.101595f * 640, 0.394295f * 960}},
        {"checkup scene/buttons/plaster.png",
         "checkup scene/bandages/1.png",
         {0.09375f * 640, 0.575f * 960}},
    };
    for (const auto& t : tools) {
        // A tap lifts the finger over the button and a drag lifts it far away; both have to end in
        // the same return home.
        for (bool drag : {true, false}) {
            SCOPED_TRACE(std::string(t.tool) + (drag ? " dragged" : " tapped"));
            Room room;
            Node* icon = checkup_walk::buttonIcon(room.d, t.icon);
            Node* tool = room.find(t.tool);
            // One jump to a bare corner, so the way there crosses no target.
            if (drag)
                room.d.drag(centre(icon), {520, 880}, 1);
            else
                room.d.tap(centre(icon));
            // Checked right after the finger lifts, while the tool is still on its way back: tool
            // and icon trade visibility, so one of the two shows at a time.
            EXPECT_TRUE(tool->isVisible());
            EXPECT_FALSE(icon->isVisible());
            // A little more than the 0.3 s that the thermometer takes to go back to its button.
            room.d.wait(0.35);
            EXPECT_FALSE(tool->isVisible());
            EXPECT_TRUE(icon->isVisible());
            EXPECT_EQ(tool->position(), t.home);
            // The tag must fall back to 0 with the position. A tool that still counted as carried
            // would follow the next touch.
            EXPECT_EQ(tool->tag(), 0);
            EXPECT_TRUE(marked(room).empty());
            EXPECT_TRUE(room.scene().isToolFree());
            EXPECT_GE(room.plays("sounds/ToolsComingGoing.mp3"), 1u);
            // And it can be pressed again.
            room.d.touch(TouchPhase::Began, centre(icon));
            // The press is read after a frame, and the finger stays down so that the tool is still
            // held when its tag is checked.
            room.d.step();
            EXPECT_TRUE(tool->isVisible());
            EXPECT_EQ(tool->tag(), 1);
        }
    }
}

TEST(CheckUpTools, WhileAToolIsOutTheOtherButtonsDoNothing) {
    // The lock has to hold in two states: with a finger still holding the tool, and with the tool
    // at work and no finger down.
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "stethoscope listening" : "stethoscope carried");
        Room room;
        room.intro();
        Node* stethoscope = room.find("checkup scene/tools/stethoscope.png");
        Node* thermometer = room.find("checkup scene/tools/thermometer.png");
        Node* thermometerIcon = room.find("checkup scene/buttons/thermometer.png");
        room.d.touch(TouchPhase::Began, centre(room.find("checkup scene/buttons/stethoscope.png")));
        room.d.step();
        if (listening) {
            // Touching the point starts the listening at once, so the lift that follows, away from
            // the point, does not send the tool home.
            room.d.touch(TouchPhase::Moved, worldPosition(room.find("checkup scene/point.png")));
            room.d.touch(TouchPhase::Ended, {300, 500});
            // The listening takes more than 3.2 s, so one second in it is surely still going on.
            room.d.wait(1);
            ASSERT_TRUE(room.find("thinking/0.png")->isVisible());  // the heart bubble
            room.d.tap(centre(thermometerIcon));
        } else {
            // Held away from the column; a second finger on the thermometer's button.
            room.d.touch(TouchPhase::Moved, {300, 300});
            room.d.step();
            // The last argument is the finger's number. The first finger stays down, so this is a
            // true second touch and not a move of the one that carries the tool.
            room.d.touch(TouchPhase::Began, centre(thermometerIcon), 1);
            room.d.step();
            EXPECT_EQ(stethoscope->position(), Vec2(300, 300));
        }
        EXPECT_FALSE(thermometer->isVisible());
        EXPECT_TRUE(thermometerIcon->isVisible());
        // A press on the thermometer that was taken would add a click here, even if the tool
        // itself stayed hidden.
        EXPECT_EQ(room.plays("sounds/click.mp3"), 2u);  // the stethoscope's press and grab
    }
}

TEST(CheckUpTools, StethoscopeIsHeldInsideItsFrameAndListensAtThePoint) {
    Room room;
    room.intro();
    Node* stethoscope = room.find("checkup scene/tools/stethoscope.png");
    Node* sad = room.find("checkup scene/characters/1/sad.png");
    room.d.touch(TouchPhase::Began, centre(room.find("checkup scene/buttons/stethoscope.png")));
    room.d.step();
    EXPECT_TRUE(sad->isVisible());  // picking a tool up worries the patient
    EXPECT_TRUE(room.find("checkup scene/point.png")->isVisible());
    // Below and to the right of the frame, so both axes are held at their limits: x 630 becomes
    // 373.02 and y 20 becomes 68.52. No frame runs before the check, as the move itself places the
    // tool.
    room.d.touch(TouchPhase::Moved, {630, 20});
    EXPECT_EQ(stethoscope->position(), Vec2(0.582845f * 640, 0.071379f * 960));
    // The opposite corner: x 0 becomes 81.02 and y 950 becomes 572.52. The listening point, near
    // (353, 500.5), lies within these limits, or it could not be reached.
    room.d.touch(TouchPhase::Moved, {0, 950});
    EXPECT_EQ(stethoscope->position(), Vec2(0.126595f * 640, 0.596379f * 960));
    room.d.touch(TouchPhase::Moved, worldPosition(room.find("checkup scene/point.png")));
    EXPECT_FALSE(room.find("checkup scene/point.png")->isVisible());
    room.d.touch(TouchPhase::Ended, {300, 300});
    // The mark must fall between 3.2 s and 3.4 s after the lift. The zero before it matters as
    // much as the one after it.
    room.d.wait(3.2);
    EXPECT_EQ(room.mark(E::kStethoscopeMark), 0);
    room.d.wait(0.2);
    EXPECT_EQ(room.mark(E::kStethoscopeMark), 1);
    EXPECT_TRUE(room.find("checkup scene/characters/1/smile.png")->isVisible());
    EXPECT_FALSE(room.find("thinking/0.png")->isVisible());
}

// The reading is done at 2.3 s, but the buttons stay locked until the thermometer is back on
// its button: a tool taken while it is in the mouth would be out together with the next one.
TEST(CheckUpTools, ThermometerKeepsTheButtonsLockedUntilItIsBack) {
    Room room;
    room.intro();
    Node* thermometer = room.find("checkup scene/tools/thermometer.png");
    Node* thermometerIcon = room.find("checkup scene/buttons/thermometer.png");
    Node* stethoscope = room.find("checkup scene/tools/stethoscope.png");
    Node* stethoscopeIcon = room.find("checkup scene/buttons/stethoscope.png");
    room.d.touch(TouchPhase::Began, centre(thermometerIcon));
    room.d.step();
    room.d.touch(TouchPhase::Moved,
                 worldPosition(onLayer(room.d, "checkup scene/wounds/6.png")[0]));
    room.d.touch(TouchPhase::Ended, {300, 600});  // the hit and the lift in the same frame

    // Places the check between the reading at 2.3 s and the thermometer's way out at 3.3 s, when
    // the mark is set and the lock still holds.
    room.d.wait(2.4);
    EXPECT_EQ(room.mark(E::kThermometerMark), 1);
    EXPECT_TRUE(room.find("terma3.png")->isVisible());
    EXPECT_FALSE(room.scene().isToolFree());
    room.d.tap(centre(stethoscopeIcon));
    EXPECT_FALSE(stethoscope->isVisible()) << "taken while the thermometer is in the mouth";
    // The thermometer rests at a fixed place and angle in the mouth, not where the finger let go,
    // which was (300, 600).
    EXPECT_EQ(thermometer->position(), Vec2(0.39222f * 640, 0.605379f * 960));
    EXPECT_FLOAT_EQ(thermometer->rotation(), 170);

    // It comes out at 3.3 s and is back on its button at 3.6 s: then the buttons are free.
    room.d.wait(1.1);
    EXPECT_FALSE(room.scene().isToolFree());
    // Brings the time to about 3.7 s, just past the return at 3.6 s. The check before it, at about
    // 3.5 s, fell during the way back.
    room.d.wait(0.2);
    EXPECT_FALSE(thermometer->isVisible());
    EXPECT_TRUE(thermometerIcon->isVisible());
    EXPECT_TRUE(room.scene().isToolFree());
    room.d.touch(TouchPhase::Began, centre(stethoscopeIcon));
    room.d.step();
    EXPECT_TRUE(stethoscope->isVisible());
}

TEST(CheckUpTools, EyeDropsGoInTheLeftEyeBeforeTheRight) {
    Room room;
    room.intro();
    std::vector<Node*> tears = tearsLeftToRight(room);
    Node* tissueButton = room.find("checkup scene/buttons/tissue-box.png")->parent();
    Node* dropper = room.find("checkup scene/tools/eye-drop.png");
    // Kept as points before anything is touched, so the later touches do not depend on where the
    // tears go meanwhile.
    Vec2 left = worldPosition(tears[0]), right = worldPosition(tears[1]);

    // Straight to the right eye: nothing happens there.
    room.d.touch(TouchPhase::Began, centre(room.find("checkup scene/buttons/eye-drop.png")));
    room.d.step();
    room.d.touch(TouchPhase::Moved, right);
    room.d.step();
    EXPECT_EQ(tears[1]->opacity(), 0);
    // Passing over the wrong eye must not use up the dropper or send it home: it is still carried
    // and can go on to the left eye.
    EXPECT_EQ(dropper->tag(), 1);
    // Then the left one, and (still carried) on to the right.
    room.d.touch(TouchPhase::Moved, left);
    room.d.step();
    EXPECT_EQ(tears[0]->opacity(), 255);
    room.d.touch(TouchPhase::Ended, left);
    room.d.wait(0.8);
    EXPECT_EQ(room.mark(E::kDropSoundMark), 1);
    EXPECT_EQ(room.plays("sounds/Water Drop Sound Medium.mp3"), 1u);
    // Together with the 0.8 s before, 2.4 s have passed, as long as the wait after the second
    // drop. The first eye alone gives the drop sound's mark but neither the eye drops' mark nor
    // the tissue button.
    room.d.wait(1.6);
    EXPECT_EQ(dropper->tag(), 1);
    EXPECT_EQ(room.mark(E::kEyeDropsMark), 0);
    EXPECT_GT(tissueButton->positionX(), 640);

    // The finger was lifted after the first drop, so a fresh touch takes the waiting dropper on.
    // The three touches share a frame, and the drop starts from the move itself.
    room.d.touch(TouchPhase::Began, right);
    room.d.touch(TouchPhase::Moved, right);
    room.d.touch(TouchPhase::Ended, right);
    EXPECT_EQ(tears[1]->opacity(), 255);
    room.d.wait(2.4);
    EXPECT_EQ(room.mark(E::kEyeDropsMark), 1);
    room.d.wait(1);
    // The button has slid in by one screen width, from 1.91097 to 0.91097 of 640, which is about x
    // 583.
    EXPECT_NEAR(tissueButton->positionX(), 0.91097f * 640, 0.01f);
    EXPECT_TRUE(room.find("checkup scene/buttons/eye-drop.png")->isVisible());
}

// 85 movements over a tear wipe both tears; a finger lifted in between leaves the tissue
// where it is, and the next movement wipes on.
TEST(CheckUpTools, TheTissueWipesBothTearsInEightyFiveMoves) {
    Room room;
    checkup_walk::putInEyeDrops(room.d);
    Node* icon = room.find("checkup scene/buttons/tissue-box.png");
    room.d.wait(1.2);
    room.d.tap(centre(icon));
    room.d.wait(1.1);
    room.d.tap(centre(room.find("thinking/tissu-box.png")));
    Node* tissue = room.find("checkup scene/tools/tissue.png");
    ASSERT_TRUE(tissue->isVisible());
    EXPECT_FALSE(room.find("thinking/tissu.png")->isVisible());

    std::vector<Node*> tears = tearsLeftToRight(room);
    Vec2 on = worldPosition(tears[1]);
    room.d.touch(TouchPhase::Began, worldPosition(tissue));
    // A move takes 3 off the opacity: 84 of them leave 255 - 252 = 3, and the 85th brings it to 0.
    for (int i = 0; i < 84; ++i) {
        // Swings by a point to either side so that the finger really moves. The last pass has i =
        // 83, which is odd, so the tissue ends at on + (1, 0), the place checked after the lift.
        room.d.touch(TouchPhase::Moved, on + Vec2(i % 2 ? 1.0f : -1.0f, 0));
        room.d.step();
    }
    EXPECT_EQ(tears[0]->opacity(), 3);
    // The finger stays over the right tear, yet both fade together.
    EXPECT_EQ(tears[1]->opacity(), 3);
    room.d.touch(TouchPhase::Ended, on);
    room.d.wait(1);
    EXPECT_LT(worldPosition(tissue).distance(on + Vec2(1, 0)), 0.01f);
    EXPECT_EQ(room.mark(E::kTissueMark), 0);

    // Put down away from the tissue on purpose: the next move brings the tissue to the tear and
    // counts as the last wipe.
    room.d.touch(TouchPhase::Began, {500, 500});
    room.d.touch(TouchPhase::Moved, on);
    EXPECT_EQ(tears[0]->opacity(), 0);
    EXPECT_EQ(room.mark(E::kTissueMark), 1);
    EXPECT_TRUE(room.scene().isToolFree());
    room.d.touch(TouchPhase::Ended, on);
    // Gives the tissue time to go back into its box, where the picture hidden at the start shows
    // again.
    room.d.wait(1.1);
    EXPECT_FALSE(tissue->isVisible());
    EXPECT_TRUE(room.find("thinking/tissu.png")->isVisible());
    // The tears, reset for another round of drops, now stand where they do for every patient.
    EXPECT_EQ(tears[0]->position(), Vec2(0.42347f * 640, 0.729712f * 960));
    EXPECT_EQ(tears[1]->scaleY(), 0);
}

TEST(CheckUpTools, EcgMarksAtOnceAndFreesTheButtonsWhenTheMachineHasGone) {
    Room room;
    Node* icon = checkup_walk::buttonIcon(room.d, "checkup scene/buttons/ecg 2.png");
    Node* machine = room.find("checkup scene/buttons/ecg.png");
    room.d.tap(centre(icon));
    // Read straight after the tap, before more time passes: the mark belongs to the press and not
    // to the end of the recording.
    EXPECT_EQ(room.mark(E::kEcgMark), 1);
    // Unlike the carried tools, the ECG leaves its icon on the button while it is at work.
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(room.scene().isToolFree());
    auto sound = room.d.events().effects("sounds/ecgsound.mp3");
    ASSERT_EQ(sound.size(), 1u);
    // A looping sound does not end by itself, so the room has to stop it, which the check of the
    // handle further down confirms.
    EXPECT_TRUE(sound[0]->loop);
    // The log grows as the room plays on: keep the handle, not the event.
    const unsigned ecgSound = sound[0]->id;
    room.d.wait(0.5);
    EXPECT_NEAR(machine->positionX(), 0.772429f * 640, 0.01f);
    // About 5.1 s after the tap the sound has stopped but the machine is still leaving, so the
    // buttons must stay locked. Half a second later it is back at 1.772429 * 640, about x 1134,
    // and they are free.
    room.d.wait(4.6);
    EXPECT_FALSE(room.d.audio().isEffectPlaying(ecgSound));
    EXPECT_FALSE(room.scene().isToolFree());
    room.d.wait(0.5);
    EXPECT_TRUE(room.scene().isToolFree());
    EXPECT_NEAR(machine->positionX(), 1.772429f * 640, 0.01f);
}

TEST(CheckUpTools, OxygenRunsFromTheMachinesOnButton) {
    Room room;
    room.intro();
    Node* mask = room.find("checkup scene/tools/oxygen.png");
    Node* machine = room.find("checkup scene/tools/2.png");
    room.d.drag(centre(room.find("checkup scene/buttons/oxygen.png")),
                worldPosition(onLayer(room.d, "checkup scene/wounds/6.png")[0]), 6);
    // Long enough for the mask to settle at its fixed place on the face and for the machine to
    // slide in from the right to about x 548.
    room.d.wait(1.1);
    EXPECT_EQ(mask->position(), Vec2(0.49847f * 640, 0.644712f * 960));
    EXPECT_NEAR(machine->positionX(), 0.856685f * 640, 0.01f);
    // Reaching the mouth must not start the pump; that waits for the press on the machine.
    EXPECT_EQ(room.plays("sounds/pump.wav"), 0u);
    room.d.tap(centre(room.find("checkup scene/tools/onbtn.png")));
    EXPECT_EQ(room.plays("sounds/pump.wav"), 1u);
    room.d.wait(3);
    EXPECT_EQ(room.mark(E::kOxygenMark), 1);
    room.d.wait(1);
    // Past the right edge at 640, though not the place it started from, which was about x 1188.
    EXPECT_EQ(machine->positionX(), 1111);
    EXPECT_FALSE(mask->isVisible());
    // The on-button has done its work.
    room.d.tap(centre(room.find("checkup scene/tools/onbtn.png")));
    // Still one: a second press after the treatment must not start the pump again.
    EXPECT_EQ(room.plays("sounds/pump.wav"), 1u);
}
