// The room as it is laid out for each patient, the column of tool buttons and its pages, and
// the ways out of the room.
#include <gtest/gtest.h>

#include "tests/game/checkup/checkup_room.h"

using namespace checkup_test;
using checkup_walk::onLayer;

namespace {

// Checks how the room starts and how it is left: the patient's pictures, the two pages of tool
// buttons with their arrows, and the home button and back key. The tests boot a Room, let time
// pass or tap, then read node positions, visibility and recorded events. Both pages are one column
// of ten buttons that shifts by 1000 points, and expectPage holds that rule for the page tests.
// Positions are fractions of this 640 by 960 screen, with y growing upwards.
constexpr float w = 640, h = 960;

// The heights page 1 slides to, and where page 2 comes to rest.
constexpr float kPageOne[5] = {0.171379f * h, 0.333887f * h, 0.506379f * h, 0.676379f * h,
                               0.846379f * h};
// The fractions are the places where page 2 waits above the screen, and turning the page lowers it
// by 1000. The first button waits at 1.111379 * 960 = 1066.92 and comes to rest at 66.92.
constexpr float kPageTwo[5] = {1.111379f * h - 1000, 1.281379f * h - 1000, 1.443887f * h - 1000,
                               1.616379f * h - 1000, 1.786379f * h - 1000};

std::vector<Node*> buttons(const Room& room) {
    return onLayer(room.d, "checkup scene/buttons/button.png");
}

// Where each of the ten buttons should be with `page` showing.
void expectPage(const Room& room, int page) {
    std::vector<Node*> b = buttons(room);
    // Stops this helper before b[k + 5] could read past the end, but the calling test runs on.
    ASSERT_EQ(b.size(), 10u);
    for (int k = 0; k < 5; ++k) {
        // Both pages are checked whichever one shows. With page 2 showing, the first button has
        // gone from 164.52 to -835.48, below the screen.
        EXPECT_NEAR(b[k]->positionY(), page == 1 ? kPageOne[k] : kPageOne[k] - 1000, 0.01f) << k;
        EXPECT_NEAR(b[k + 5]->positionY(), page == 2 ? kPageTwo[k] : kPageTwo[k] + 1000, 0.01f)
            << k + 5;
        EXPECT_FLOAT_EQ(b[k]->scaleY(), 1);
    }
}

Node* arrow(const Room& room, bool lower) {
    std::vector<Node*> a = onLayer(room.d, "selection/btn.png");
    // Cannot be an ASSERT, because those need a function that returns void.
    EXPECT_EQ(a.size(), 2u);
    // The scene adds the lower arrow first, at a height of about 58.5, and the upper one second,
    // at about 836.5. This choice depends on that order.
    return lower ? a[0] : a[1];
}

}  // namespace

TEST(CheckUpSetUp, EachPatientLiesInTheRoomWithTheirOwnFaceAndTears) {
    // Eyes, face and tear columns differ between patients, while the tear height, 0.739712, is
    // common to the four and is written in the checks.
    const struct {
        int patient;
        float leftTearX, rightTearX;
        Vec2 eyes, face;
    } rows[] = {
        {1, 0.439095f, 0.557845f, {0.49847f, 0.752629f}, {0.497168f, 0.658423f}},
        {2, 0.420345f, 0.551595f, {0.48597f, 0.752629f}, {0.491439f, 0.666496f}},
        {3, 0.425f, 0.564095f, {0.489095f, 0.754713f}, {0.495345f, 0.66272f}},
        {4, 0.41722f, 0.539095f, {0.48597f, 0.752629f}, {0.490397f, 0.669427f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.patient);
        Room room(r.patient);
        const std::string folder = "checkup scene/characters/" + std::to_string(r.patient) + "/";
        EXPECT_EQ(room.find(folder + "body.png")->position(), Vec2(0.5f * w, 0.5f * h));
        EXPECT_EQ(room.find(folder + "eye-close.png")->position(),
                  Vec2(r.eyes.x * w, r.eyes.y * h));
        for (const char* face : {"sad.png", "simple.png", "smile.png"})
            EXPECT_EQ(room.find(folder + face)->position(), Vec2(r.face.x * w, r.face.y * h));
        // Exactly one face: the neutral one.
        EXPECT_TRUE(room.find(folder + "simple.png")->isVisible());
        EXPECT_FALSE(room.find(folder + "sad.png")->isVisible());
        EXPECT_FALSE(room.find(folder + "smile.png")->isVisible());

        std::vector<Node*> tears = onLayer(room.d, "checkup scene/tools/eye-drop-3.png");
        ASSERT_EQ(tears.size(), 2u);
        EXPECT_EQ(tears[0]->position(), Vec2(r.leftTearX * w, 0.739712f * h));
        EXPECT_EQ(tears[1]->position(), Vec2(r.rightTearX * w, 0.739712f * h));
        for (Node* tear : tears) {
            // A tear starts both transparent and flattened to no height; the eye drops bring it
            // out later.
            EXPECT_EQ(tear->opacity(), 0);
            EXPECT_EQ(tear->scaleY(), 0);
        }
        // No other patient's pictures, and the same tools and wounds for all.
        for (int other = 1; other <= 4; ++other) {
            if (other == r.patient) continue;
            EXPECT_EQ(
                room.d.findOne("checkup scene/characters/" + std::to_string(other) + "/body.png"),
                nullptr);
        }
        EXPECT_EQ(onLayer(room.d, "checkup scene/wounds/2.png").size(), 7u);  // 6 + the falling one
        EXPECT_EQ(onLayer(room.d, "checkup scene/wounds/4.png").size(), 4u);
        EXPECT_TRUE(room.d.events().warnings().empty());
    }
}

TEST(CheckUpSetUp, AsksTheHostForTheMidInterstitialOnce) {
    Room room;
    // Long enough for the intro to end, so a second request made during it would be counted too.
    room.d.wait(2);
    auto calls = room.d.events().hostCalls("showChartBoostInterstital");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->arg, "mid");
}

TEST(CheckUpSetUp, WithoutAChosenPatientTheRoomShowsPatientOneAndSaysSo) {
    // 0 stands for no choice made; the room must fall back to a patient and not fail to build.
    Room room(0);
    EXPECT_NE(room.d.findOne("checkup scene/characters/1/body.png"), nullptr);
    auto warnings = room.d.events().warnings();
    ASSERT_FALSE(warnings.empty());
    // Looks for the variable's name alone, so the rest of the warning can be reworded.
    EXPECT_NE(warnings[0].find("charSelected"), std::string::npos);
}

TEST(CheckUpSetUp, PageOneSlidesInAndThenTheLowerArrowShows) {
    Room room;
    std::vector<Node*> b = buttons(room);
    // One frame after boot even the page 1 buttons are wholly above the screen, so the slide
    // starts from outside it.
    for (Node* button : b) EXPECT_GT(button->worldBoundingBox().minY(), h);
    // Just short of the 0.9 s at which the slide ends, so an arrow shown too early is caught.
    room.d.wait(0.85);
    EXPECT_FALSE(arrow(room, true)->isVisible());
    room.d.wait(0.1);  // button 4 ends its slide at 0.9 s
    EXPECT_TRUE(arrow(room, true)->isVisible());
    EXPECT_FALSE(arrow(room, false)->isVisible());
    room.d.wait(0.3);
    expectPage(room, 1);
}

TEST(CheckUpSetUp, PageArrowsSwapTheTwoPages) {
    Room room;
    room.intro();
    room.d.tap(centre(arrow(room, true)));
    EXPECT_FALSE(arrow(room, true)->isVisible());
    EXPECT_TRUE(arrow(room, false)->isVisible());
    EXPECT_EQ(room.plays("sounds/btn_click.wav"), 1u);
    EXPECT_EQ(room.plays("sounds/ToolsComingGoing.mp3"), 1u);
    room.d.wait(1.5);
    expectPage(room, 2);

    room.d.tap(centre(arrow(room, false)));
    EXPECT_TRUE(arrow(room, true)->isVisible());
    room.d.wait(1.5);
    expectPage(room, 1);
}

// Turning back while the column is still moving must not strand it between the pages.
TEST(CheckUpSetUp, AnArrowPressedWhileTheButtonsMoveStillLandsThemOnAPage) {
    // The gaps run from a press almost at once to one late in the move, since the column's place
    // at the second press is what could upset its landing.
    for (double gap : {0.05, 0.3, 0.6, 1.0}) {
        SCOPED_TRACE(gap);
        Room room;
        room.intro();
        room.d.tap(centre(arrow(room, true)));
        room.d.wait(gap);
        room.d.tap(centre(arrow(room, false)));
        room.d.wait(1.5);
        expectPage(room, 1);
        // And on again, twice in quick succession.
        room.d.tap(centre(arrow(room, true)));
        room.d.wait(gap);
        room.d.tap(centre(arrow(room, false)));
        room.d.wait(0.1);
        room.d.tap(centre(arrow(room, true)));
        room.d.wait(1.5);
        expectPage(room, 2);
    }
}

TEST(CheckUpSetUp, TurningThePageWhileAToolIsCarriedMovesOnlyTheButtons) {
    Room room;
    room.intro();
    Node* stethoscope = room.find("checkup scene/tools/stethoscope.png");
    Vec2 icon = centre(room.find("checkup scene/buttons/stethoscope.png"));
    room.d.touch(TouchPhase::Began, icon);
    room.d.step();
    room.d.touch(TouchPhase::Moved, {300, 300});
    room.d.step();
    // Tag 1 marks a tool that is being carried. Without this check the position test below could
    // pass for the wrong reason.
    ASSERT_EQ(stethoscope->tag(), 1);
    // A second finger on the arrow.
    room.d.touch(TouchPhase::Began, centre(arrow(room, true)), 1);
    // The first finger stays down throughout, so a page turn that let go of the tool or dragged it
    // along would show in its position.
    room.d.wait(1.5);
    expectPage(room, 2);
    EXPECT_EQ(stethoscope->position(), Vec2(300, 300));
    EXPECT_TRUE(stethoscope->isVisible());
}

TEST(CheckUpSetUp, HomeLeavesForSelectionDuringTheIntroAndBetweenTools) {
    for (bool afterATool : {false, true}) {
        SCOPED_TRACE(afterATool);
        Room room;
        // Well inside the 0.9 s slide, so the first case presses home while buttons move.
        room.d.wait(0.2);
        if (afterATool) checkup_walk::listenToHeart(room.d);
        room.d.tap(centre(room.find("main/home.png")));
        EXPECT_EQ(room.d.sceneName(), "Selection");
        EXPECT_GE(room.plays("sounds/btn_click.wav"), 1u);
    }
}

TEST(CheckUpSetUp, BackKeyAsksForTheExitDialog) {
    Room room;
    room.d.back();
    EXPECT_EQ(room.d.events().hostCalls("showExitDialog").size(), 1u);
    // The key just passes the question to the host; the room must keep running behind the dialog.
    EXPECT_EQ(room.d.sceneName(), "CheckUpScene");
}
