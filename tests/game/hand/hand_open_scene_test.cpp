// The hand opening: the marker's tip draws the line in 85 moves, the scalpel's cut bleeds at
// exactly 150 and ends at 255, the cotton wipes the blood in 85 moves, and the snatcher opens
// the wound with four frames before the fade to the wound cleaning.
#include "game/storylines/hand/hand_open_scene.h"

#include <gtest/gtest.h>

#include "tests/game/hand/hand_scene_fixture.h"

namespace hand_test {
namespace {

constexpr const char* kMarker = "surgery/hand 1/marker.png";
constexpr const char* kMarkerLine = "surgery/hand 1/marker-line.png";
constexpr const char* kScalpel = "surgery/hand 1/cuter.png";
constexpr const char* kCutLine = "surgery/hand 1/cut.png";
constexpr const char* kCotton = "surgery/cotton-ball-clean.png";
constexpr const char* kUsedCotton = "surgery/cotton-ball-clean 2.png";
constexpr const char* kSnatcher1 = "surgery/hand 1/1.png";
constexpr const char* kSnatcher2 = "surgery/hand 1/2.png";
constexpr const char* kSnatcher3 = "surgery/hand 1/3.png";
// The order matters: the end positions are checked by index, and the first drop is the one the
// cotton is rubbed over.
constexpr const char* kDrops[] = {"surgery/1-4.png", "surgery/2-5.png", "surgery/3-1.png"};
constexpr const char* kTools = "sounds/ToolsComingGoing.mp3";
constexpr const char* kClick = "sounds/click.mp3";
constexpr const char* kCut = "sounds/cutsound.mp3";

// The layout is given in fractions of this screen, so 0.813053 * w is about 520 and 0.743254 * h
// about 714.
constexpr float w = 640, h = 960;

class HandOpenSceneTest : public HandScene<tandrimo::HandOpenScene> {
protected:
    // The node is kept from the start because its image changes as the wound opens; a later search
    // for 0.png would no longer find it.
    void SetUp() override { woundOpening = one("0.png"); }

    Vec2 markerOnLine() {
        Node* marker = one(kMarker);
        // The marker's tip is far from its middle, so the finger has to be placed by the tip for
        // the line to be drawn.
        return fingerForTip(marker, one(kMarkerLine)->position());
    }
    Vec2 scalpelOnCut() {
        Node* scalpel = one(kScalpel);
        return fingerForTip(scalpel, one(kCutLine)->position());
    }
    void toScalpelStep() {
        walk::hand::drawLine(d);
        d.wait(0.5);
        // The scalpel waits exactly one screen width to the right, at 1.859928 * w, and slides in
        // by 640.
        ASSERT_EQ(one(kScalpel)->position(), Vec2(0.859928f * w, 0.243254f * h));
    }
    void toCottonStep() {
        walk::hand::drawLine(d);
        walk::hand::cutLine(d);
        d.wait(1.5);  // the cottons come in and the blood has run
    }
    void toSnatcherStep() {
        toCottonStep();
        walk::hand::wipeCut(d);
        d.wait(1.0);
        // This assert makes sure the snatcher has arrived, since a tap before that does nothing.
        ASSERT_EQ(one(kSnatcher3)->position(), Vec2(0.184928f * w, 0.487004f * h));
    }

    Node* woundOpening = nullptr;
};

TEST_F(HandOpenSceneTest, SetUpAsksForTheMidInterstitialAndBringsTheMarker) {
    auto calls = d.events().hostCalls("showChartBoostInterstital");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->arg, "mid");
    // The storyline's music goes on from the scene before.
    EXPECT_EQ(d.events().count(tdm::headless::Event::Kind::Music), 0u);
    EXPECT_EQ(played(kTools), 1u);
    d.wait(0.5);
    EXPECT_EQ(one(kMarker)->position(), Vec2(0.813053f * w, 0.743254f * h));
    EXPECT_EQ(one(kMarkerLine)->opacity(), 0);
    // The scalpel must still be past the right edge: only the marker comes in at set-up.
    EXPECT_GT(one(kScalpel)->positionX(), w);
    EXPECT_EQ(d.events().warnings(), std::vector<std::string>{});

    d.back();
    EXPECT_EQ(hostCalls("showExitDialog"), 1u);
}

// Each move with the tip on the line adds 3 to its opacity: 84 moves give 252, and the 85th gives
// 255 and calls the next tool.
TEST_F(HandOpenSceneTest, TheMarkerStaysInHandAndDrawsTheLineIn85MovesOfItsTip) {
    d.wait(0.5);
    Node* marker = one(kMarker);
    Node* line = one(kMarkerLine);

    down(marker->position());
    EXPECT_EQ(played(kClick), 1u);
    move({300, 300});  // the tip nowhere near the line
    EXPECT_EQ(marker->position(), Vec2(300, 300));
    EXPECT_EQ(line->opacity(), 0);
    // Unlike the cotton in the dirt scene, the marker is not let go when the finger lifts.
    up();

    // Still held: a new touch anywhere moves it.
    down({100, 100});
    move({120, 120});
    EXPECT_EQ(marker->position(), Vec2(120, 120));
    rub(markerOnLine(), 84);
    EXPECT_EQ(line->opacity(), 252);
    EXPECT_EQ(played(kTools), 1u);
    move(markerOnLine());
    EXPECT_EQ(line->opacity(), 255);
    EXPECT_EQ(played(kTools), 2u);
    up();

    d.wait(0.5);
    EXPECT_EQ(marker->positionX(), 1111);
    EXPECT_EQ(one(kScalpel)->position(), Vec2(0.859928f * w, 0.243254f * h));
    // The marker is done: moves no longer take it along.
    down({300, 300});
    move({310, 310});
    EXPECT_EQ(marker->positionX(), 1111);
}

// The cut also grows by 3 a move, so it lands on 150 at the fiftieth: 49 moves give 147, one more
// bleeds, 34 more give 252, and the 85th ends the step.
TEST_F(HandOpenSceneTest, TheCutBleedsExactlyAt150AndEndsAt255) {
    toScalpelStep();
    Node* scalpel = one(kScalpel);
    Node* cut = one(kCutLine);

    down(scalpel->position());
    move({400, 200});
    EXPECT_EQ(cut->opacity(), 0);
    rub(scalpelOnCut(), 49);
    EXPECT_EQ(cut->opacity(), 147);
    for (const char* drop : kDrops) EXPECT_EQ(one(drop)->opacity(), 0);
    EXPECT_EQ(played(kCut), 0u);

    move(scalpelOnCut());
    EXPECT_EQ(cut->opacity(), 150);
    EXPECT_EQ(played(kCut), 1u);
    // The drops appear at full opacity in the same move, not by fading in.
    for (const char* drop : kDrops) EXPECT_EQ(one(drop)->opacity(), 255);

    rub(scalpelOnCut(), 34);
    EXPECT_EQ(cut->opacity(), 252);
    EXPECT_EQ(played(kCut), 1u);  // the blood runs once
    // Marker and scalpel have already made this sound, so only the increase is compared.
    size_t tools = played(kTools);
    move(scalpelOnCut());
    EXPECT_EQ(cut->opacity(), 255);
    EXPECT_EQ(played(kTools), tools + 1);
    up();

    d.wait(1.5);
    // The drawn line is gone once the cut is finished, which leaves only the cut on the skin.
    EXPECT_EQ(one(kMarkerLine)->opacity(), 0);
    EXPECT_EQ(scalpel->positionX(), 1111);
    EXPECT_EQ(one(kCotton)->position(), Vec2(0.863053f * w, 0.524504f * h));
    EXPECT_EQ(one(kUsedCotton)->position(), Vec2(0.863053f * w, 0.524504f * h));
    // The drops run down and slightly left from where they were laid; the first falls from
    // 0.518254 to 0.468254 of the height, which is 48 units.
    EXPECT_EQ(one(kDrops[0])->position(), Vec2(0.571178f * w, 0.468254f * h));
    EXPECT_EQ(one(kDrops[1])->position(), Vec2(0.491178f * w, 0.459504f * h));
    EXPECT_EQ(one(kDrops[2])->position(), Vec2(0.331178f * w, 0.45867f * h));
}

TEST_F(HandOpenSceneTest, TheCottonWipesTheBloodIn85MovesAndBringsTheSnatcher) {
    toCottonStep();
    Node* clean = one(kCotton);
    Node* used = one(kUsedCotton);
    Node* drop = one(kDrops[0]);

    // The snatcher is not there to be tapped yet.
    d.tap({0.184928f * w, 0.487004f * h});
    // A tap that worked would swap the third frame for the second, so these two flags show that it
    // was ignored.
    EXPECT_TRUE(one(kSnatcher3)->isVisible());
    EXPECT_FALSE(one(kSnatcher2)->isVisible());

    down(clean->position());
    move({500, 800});
    EXPECT_EQ(drop->opacity(), 255);
    // Rubbing over one drop fades all three alike: 255 - 3 * 84 = 3, and one more move clears
    // them.
    rub(drop->position(), 84);
    for (const char* image : kDrops) EXPECT_EQ(one(image)->opacity(), 3);
    EXPECT_EQ(used->opacity(), 0);  // it only travels with the clean one
    move(drop->position());
    for (const char* image : kDrops) EXPECT_EQ(one(image)->opacity(), 0);
    up();

    d.wait(0.5);
    EXPECT_EQ(clean->positionX(), 1111);
    EXPECT_EQ(used->positionX(), 1111);
    EXPECT_EQ(used->opacity(), 0);
    d.wait(0.5);
    // The three frames arrive stacked on one spot, and visibility alone decides which one is seen.
    for (const char* frame : {kSnatcher1, kSnatcher2, kSnatcher3})
        EXPECT_EQ(one(frame)->position(), Vec2(0.184928f * w, 0.487004f * h));
}

TEST_F(HandOpenSceneTest, TheSnatcherOpensTheWoundWithFourFramesAndFadesOnTwoSecondsLater) {
    toSnatcherStep();
    Node* frame1 = one(kSnatcher1);
    Node* frame2 = one(kSnatcher2);
    Node* frame3 = one(kSnatcher3);
    one(kCutLine)->setOpacity(255);  // whatever the cut shows, opening clears it

    // Began is sent apart from Ended so that the checks run with the finger still down: the
    // snatcher answers the touch, not the lift.
    d.touch(TouchPhase::Began, frame3->position());
    d.step();
    EXPECT_EQ(one(kCutLine)->opacity(), 0);
    EXPECT_TRUE(frame2->isVisible());
    EXPECT_FALSE(frame3->isVisible());
    d.touch(TouchPhase::Ended, frame3->position());

    // 1.png to 4.png, 0.2 s each; the count of 5 never reaches a fifth frame.
    std::vector<std::string> frames;
    for (int i = 0; i < 60; ++i) {
        // An image is noted only when it differs from the last one, so a frame held for many steps
        // counts once. The list starts with 1.png because the first change came with the touch.
        std::string shown(Driver::imageOf(woundOpening));
        if (frames.empty() || frames.back() != shown) frames.push_back(shown);
        d.step();
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"1.png", "2.png", "3.png", "4.png"}));
    EXPECT_EQ(d.events().warnings(), std::vector<std::string>{});  // nor asks for one

    // The snatcher goes from its third frame through the second to the first, and stays there once
    // the wound is open.
    EXPECT_TRUE(frame1->isVisible());
    EXPECT_FALSE(frame2->isVisible());
    // The loop above has already used part of the delay; the scene must hold for 0.9 s more and
    // change within the next 0.2 s.
    d.wait(0.9);
    EXPECT_EQ(d.sceneName(), "HandOpenScene");
    d.wait(0.2);
    EXPECT_EQ(d.sceneName(), "SurgeryScene2");
    EXPECT_TRUE(d.inTransition());
    walk::waitForScene(d, "SurgeryScene2", 1);
}

TEST_F(HandOpenSceneTest, ASecondTapOnTheSnatcherDoesNothing) {
    toSnatcherStep();
    Vec2 p = one(kSnatcher3)->position();
    d.tap(p);
    // The count is taken after the first tap, so any further click could only come from the second
    // one.
    size_t clicks = played(kClick);
    // The second tap falls while the wound is still opening, when a restart would disturb the
    // frames.
    d.wait(0.2);
    d.tap(p);
    EXPECT_EQ(played(kClick), clicks);
}

}  // namespace
}  // namespace hand_test
