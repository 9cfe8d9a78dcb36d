// The leg opening scene: its buttons, the blade's tip, the snatcher, the scraper and `abc`.
#include "game/storylines/bone/operation_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "game/shell/progress.h"
#include "platform/headless/driver.h"
#include "tests/game/booted_scene.h"

namespace tandrimo {
namespace {

using namespace tdm;
using tdm::headless::Driver;
namespace walk = tdm::headless::walkthrough;

constexpr const char* kButton1 = "operationscene/button/button1.png";
constexpr const char* kButton2 = "operationscene/button/button2.png";
constexpr const char* kButton3 = "operationscene/button/button3.png";
constexpr const char* kButton4 = "operationscene/button/4.png";
constexpr const char* kBlade = "operationscene/button/blade.png";
constexpr const char* kScraper = "operationscene/button/bone-scraper.png";
constexpr const char* kCutLine = "operationscene/cutter/cutter-line.png";
constexpr const char* kOpenCut = "operationscene/cutter/cutt.png";

std::string mark(int i) {
    return "operationscene/cutter/cutter-scrap" + std::to_string(i) + ".png";
}
std::string piece(int i) {
    return "operationscene/bone/bone-partical" + std::to_string(i) + ".png";
}

class BoneOperationScene : public scene_test::BootedSceneTest<OperationScene> {
protected:
    // The finger that puts the blade's tip (not its middle) on `target`.
    Vec2 tipOn(Vec2 target) { return scene_test::fingerForTip(one(kBlade), target); }

    void holdBlade() { down(one(kBlade)->position()); }
    void cutMarks(std::initializer_list<int> order) {
        holdBlade();
        for (int i : order) move(tipOn(one(mark(i))->position()));
        up();
    }
};

TEST_F(BoneOperationScene, SetUpStartsTheSurgeryMusicWithOnlyTheBladeButton) {
    ASSERT_EQ(d.sceneName(), "OperationScene");
    EXPECT_EQ(d.audio().musicPath(), "sounds/knee surgery background.wav");
    EXPECT_TRUE(d.audio().musicPlaying());
    EXPECT_TRUE(one(kButton1)->isVisible());
    for (const char* hidden : {kButton2, kButton3, kButton4, kBlade, kScraper})
        EXPECT_FALSE(one(hidden)->isVisible()) << hidden;
    EXPECT_EQ(one(kCutLine)->opacity(), 0);
    EXPECT_EQ(one(kOpenCut)->opacity(), 0);
    EXPECT_TRUE(d.events().warnings().empty()) << d.events().warnings().front();
}

TEST_F(BoneOperationScene, AButtonPressesOnTouchAndBringsItsToolOnAReleaseAnywhere) {
    Node* button = one(kButton1);
    d.touch(TouchPhase::Began, button->position());
    d.step();
    EXPECT_EQ(played("sounds/btn_clicksound.wav"), 1u);
    EXPECT_FLOAT_EQ(button->scale(), 1.2f);
    EXPECT_FALSE(one(kBlade)->isVisible());

    // The release is not hit-tested: far from the button it still completes the press.
    d.touch(TouchPhase::Ended, {600, 50});
    d.step();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FLOAT_EQ(button->scale(), 1.0f);
    EXPECT_TRUE(one(kBlade)->isVisible());

    // Gone, it answers no more touches.
    d.tap(button->position());
    EXPECT_EQ(played("sounds/btn_clicksound.wav"), 1u);
}

TEST_F(BoneOperationScene, TouchesOnHiddenButtonsAndEmptySpotsDoNothing) {
    d.tap({600, 60});
    // Buttons 2 to 4 wait, hidden, in the place of button 1's release.
    d.tap(one(kButton1)->position());
    d.tap(one(kButton1)->position());
    EXPECT_EQ(played("sounds/btn_clicksound.wav"), 1u);
    EXPECT_FALSE(one(kButton2)->isVisible());
    EXPECT_FALSE(one("snacher1.png")->isVisible());
    EXPECT_FALSE(one(kScraper)->isVisible());
}

TEST_F(BoneOperationScene, OnlyTheBladesTipCutsAMark) {
    d.tap(one(kButton1)->position());
    Node* first = one(mark(1));
    Vec2 home = first->position();

    holdBlade();
    move(home);  // the blade's middle, and most of its body, over the mark
    ASSERT_TRUE(one(kBlade)->boundingBox().containsPoint(home));
    d.wait(0.5);
    EXPECT_FLOAT_EQ(first->scale(), 1.0f);
    EXPECT_EQ(first->position(), home);

    move(tipOn(home));
    EXPECT_FLOAT_EQ(first->scale(), 0.1f);
    d.wait(3);
    EXPECT_FLOAT_EQ(first->positionY(), home.y - 880);
    EXPECT_FLOAT_EQ(first->positionX(), home.x);
    up();
}

TEST_F(BoneOperationScene, TheCutLineComesOnlyAfterAllThreeMarksInAnyOrder) {
    d.tap(one(kButton1)->position());
    Vec2 third = one(mark(3))->position();
    cutMarks({3, 1});
    d.wait(2);
    EXPECT_EQ(one(kCutLine)->opacity(), 0);

    cutMarks({2});
    d.wait(1);
    EXPECT_EQ(one(kCutLine)->opacity(), 255);
    // The second mark falls to where the third one falls.
    d.wait(2);
    EXPECT_FLOAT_EQ(one(mark(2))->positionX(), third.x);
}

TEST_F(BoneOperationScene, ALetGoBladeOpensTheCutOnlyOnItsNextDrag) {
    d.tap(one(kButton1)->position());
    cutMarks({1, 2, 3});
    d.wait(4);  // the cut is ready after 2 s, but nobody holds the blade
    EXPECT_EQ(one(kOpenCut)->opacity(), 0);
    EXPECT_EQ(one(kCutLine)->opacity(), 255);

    holdBlade();
    move(at + Vec2(0, 5));
    up();
    d.wait(2);
    EXPECT_EQ(one(kOpenCut)->opacity(), 255);
    EXPECT_EQ(one(kCutLine)->opacity(), 0);
    EXPECT_TRUE(one(kButton2)->isVisible());
    EXPECT_EQ(played("sounds/ToolsComingGoing.mp3"), 1u);

    // The blade leaves and can no longer be dragged.
    d.wait(0.5);
    Node* blade = one(kBlade);
    EXPECT_FLOAT_EQ(blade->positionX(), -200);
    Vec2 parked = blade->position();
    d.drag(parked, {300, 300});
    EXPECT_EQ(blade->position(), parked);
}

TEST_F(BoneOperationScene, TheSnatcherOpensTheWoundOnceAndBringsButton3) {
    walk::bone::cutSkin(d);
    Node* snatcher = one("snacher1.png");
    d.touch(TouchPhase::Began, one(kButton2)->position());
    d.step();
    EXPECT_TRUE(snatcher->isVisible());  // on the press already
    d.touch(TouchPhase::Ended, one(kButton2)->position());
    d.step();
    EXPECT_FALSE(one(kButton2)->isVisible());

    d.tap(snatcher->position());
    EXPECT_EQ(played("sounds/skin opener.wav"), 1u);
    EXPECT_FALSE(one("operationscene/wound.png")->isVisible());
    EXPECT_TRUE(one("operationscene/bone/bone.png")->isVisible());
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(one(piece(i))->isVisible());
    d.wait(1);
    EXPECT_TRUE(static_cast<Sprite*>(snatcher)->isFrameDisplayed("snacher3.png"));
    EXPECT_FALSE(d.find("wound3.png").empty());
    EXPECT_FALSE(d.find("top2.png").empty());
    d.tap(snatcher->position());
    EXPECT_EQ(played("sounds/skin opener.wav"), 1u);

    EXPECT_FALSE(one(kButton3)->isVisible());
    d.wait(1.1);
    EXPECT_TRUE(one(kButton3)->isVisible());
}

// The scraper takes each piece once, whatever the order it meets them in, and only the first
// move after the last piece brings button 4.
TEST(BoneOperationScraper, RemovesThePiecesInAnyOrder) {
    const std::vector<std::vector<int>> orders = {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 4, 1, 3}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::PrintToString(order));
        Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
        d.bootScene(OperationScene::scene());
        walk::bone::cutSkin(d);
        walk::bone::openWound(d);
        d.tap(walk::need(d, kButton3)->position());
        Node* scraper = walk::need(d, kScraper);
        ASSERT_TRUE(scraper->isVisible());

        d.touch(TouchPhase::Began, scraper->position());
        d.step();
        auto moveScraper = [&](Vec2 p) {
            d.touch(TouchPhase::Moved, p);
            d.step();
        };
        // Where the scraper's box touches one piece and no other (the pieces lie close together).
        const Vec2 reach[] = {{0, 130}, {60, 0}, {-60, 100}, {0, -130}};
        const Vec2 aside{200, 300};  // clear of every piece
        size_t taken = 0;
        for (int i : order) {
            // There and back twice: a piece met again is not taken again.
            const Vec2 spot = walk::need(d, piece(i))->position() + reach[i - 1];
            for (int pass = 0; pass < 2; ++pass) {
                moveScraper(spot);
                moveScraper(aside);
            }
            ++taken;
            EXPECT_EQ(d.events().effects("sounds/boneparticlesound.wav").size(), taken);
            EXPECT_GT(walk::need(d, piece(i))->numberOfRunningActions(), 0u) << "piece " << i;
        }
        // Later moves while the scraper is held bring nothing more.
        for (int extra = 1; extra <= 5; ++extra) moveScraper(aside + Vec2(0, extra));
        d.touch(TouchPhase::Ended, aside);
        d.step();
        EXPECT_EQ(d.events().effects("sounds/boneparticlesound.wav").size(), 4u);
        EXPECT_EQ(abc, 1);

        d.wait(2);
        for (int i = 1; i <= 4; ++i)
            EXPECT_FLOAT_EQ(walk::need(d, piece(i))->positionY(), -100) << "piece " << i;
        EXPECT_TRUE(walk::need(d, kButton4)->isVisible());
        // One for the snatcher's button, one for button 4.
        EXPECT_EQ(d.events().effects("sounds/ToolsComingGoing.mp3").size(), 2u);
        d.wait(2.1);
        EXPECT_FLOAT_EQ(scraper->positionX(), -100);
        EXPECT_EQ(d.events().effects("sounds/ToolsComingGoing.mp3").size(), 2u);
    }
}

TEST_F(BoneOperationScene, Button4HandsOverToTheSurgeryOnRelease) {
    walk::bone::cutSkin(d);
    walk::bone::openWound(d);
    walk::bone::scrapeBone(d);
    Node* button = one(kButton4);
    d.touch(TouchPhase::Began, button->position());
    d.step();
    EXPECT_EQ(d.sceneName(), "OperationScene");
    d.touch(TouchPhase::Ended, button->position());
    d.step();
    EXPECT_EQ(d.sceneName(), "SurgeryScene");
    EXPECT_FALSE(d.inTransition());
    const auto& events = d.events().all();
    auto last = std::find_if(events.rbegin(), events.rend(),
                             [](const auto& e) { return e.kind == headless::Event::Kind::Scene; });
    ASSERT_NE(last, events.rend());
    EXPECT_EQ(last->fade, 0);
}

// A second visit in the same run sets `abc` back and shows button 4 again.
TEST_F(BoneOperationScene, EveryVisitShowsButton4Once) {
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        if (visit == 2) {
            EXPECT_EQ(abc, 1);
            d.bootScene(OperationScene::scene());
            d.step();
            EXPECT_EQ(abc, 0);
        }
        walk::bone::cutSkin(d);
        walk::bone::openWound(d);
        walk::bone::scrapeBone(d);
        EXPECT_TRUE(one(kButton4)->isVisible());
        EXPECT_EQ(abc, 1);
    }
}

TEST_F(BoneOperationScene, TheBackKeyAsksForTheExitDialog) {
    d.back();
    EXPECT_EQ(d.events().hostCalls("showExitDialog").size(), 1u);
}

}  // namespace
}  // namespace tandrimo
