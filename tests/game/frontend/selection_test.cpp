// Patient selection: the carousel, choosing a patient, and what every entry resets.
#include "game/frontend/selection.h"

#include <gtest/gtest.h>

#include "game/shell/routes.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "platform/headless/driver.h"

using namespace tdm;
using namespace tandrimo;
using tdm::headless::Driver;
using tdm::headless::Event;

namespace {

// The four places of the carousel, where patients 1 to 4 stand at the start.
constexpr Vec2 kBack{0.603125f * 640, 0.483333f * 960};
constexpr Vec2 kRight{0.825f * 640, 0.395833f * 960};
constexpr Vec2 kLeft{0.175f * 640, 0.45f * 960};
constexpr Vec2 kFrontAtStart{0.501875f * 640, 0.429167f * 960};
// After any turn the front patient stands exactly on the centre line.
constexpr Vec2 kFront{320, 0.429167f * 960};

struct Carousel {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    Sprite* patient[4] = {};

    Carousel() {
        d.bootScene(Selection::scene());
        d.step();
        for (int i = 0; i < 4; ++i) {
            std::string image = "selection/" + std::to_string(i + 1) + ".png";
            patient[i] = dynamic_cast<Sprite*>(d.findOne(image));
        }
        d.events().clear();
    }

    // Drags the front patient from the centre and lets go right (forward) or left (backward)
    // of it, then lets the turn finish.
    void swipe(bool forward) {
        d.drag({320, 400}, {forward ? 370.0f : 270.0f, 400}, 5);
        d.wait(0.3);
    }

    int front() const {
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (patient[i]->scale() == 1.0f) found = i + 1;
        return found;
    }
};

void expectPlaces(const Carousel& c, const Vec2 (&at)[4], const float (&scale)[4]) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "patient " << i + 1);
        EXPECT_NEAR(c.patient[i]->positionX(), at[i].x, 1e-3f);
        EXPECT_NEAR(c.patient[i]->positionY(), at[i].y, 1e-3f);
        EXPECT_FLOAT_EQ(c.patient[i]->scale(), scale[i]);
    }
}

std::vector<int> zOrders(const Carousel& c) {
    std::vector<int> z;
    for (Sprite* s : c.patient) z.push_back(s->localZOrder());
    return z;
}

}  // namespace

TEST(FrontendSelection, SetUpAsksForTheAdRestartsTheMusicAndLaysOutTheCarousel) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    TargetShowScene::flagtarget1 = TargetShowScene::flagtarget2 = TargetShowScene::flagtarget3 =
        false;
    d.bootScene(Selection::scene());
    d.step();
    EXPECT_TRUE(TargetShowScene::flagtarget1);
    EXPECT_TRUE(TargetShowScene::flagtarget2);
    EXPECT_TRUE(TargetShowScene::flagtarget3);

    std::vector<std::string> calls;
    for (const Event& e : d.events().all()) {
        if (e.kind == Event::Kind::Host) calls.push_back("host " + e.name + " " + *e.arg);
        if (e.kind == Event::Kind::Music || e.kind == Event::Kind::Effect)
            calls.push_back(e.op + (e.path.empty() ? "" : " " + e.path) +
                            (e.loop ? " looped" : ""));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"host showChartBoostInterstital main", "stop_all",
                                               "stop", "play sounds/backgruondmusic.mp3 looped"}));
    EXPECT_EQ(d.events().hostCalls()[0]->path, "com/quinfell/tandrimo/Tandrimo");
    EXPECT_TRUE(d.events().warnings().empty());

    Carousel c;
    expectPlaces(c, {kBack, kRight, kLeft, kFrontAtStart}, {0.7f, 0.7f, 0.7f, 1.0f});
    EXPECT_EQ(zOrders(c), (std::vector<int>{1, 3, 2, 2}));
    EXPECT_TRUE(c.patient[0]->isFlippedX());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(c.patient[i]->isFlippedX());
    EXPECT_EQ(c.d.findOne("selection/bg.png")->boundingBox(), Rect(0, 0, 640, 960));
}

TEST(FrontendSelection, TheHeadingSlidesInAndSquashes) {
    Carousel c;  // one frame has run
    Node* text = c.d.findOne("selection/text.png");
    ASSERT_NE(text, nullptr);
    EXPECT_LT(text->positionX(), 0);
    c.d.step(23);  // 0.4 s
    EXPECT_NEAR(text->positionX(), 320, 1e-3f);
    EXPECT_NEAR(text->positionY(), 0.813668f * 960, 1e-3f);
    c.d.step(6);  // 0.5 s: squashed
    EXPECT_NEAR(text->scaleX(), 0.7f, 0.01f);
    EXPECT_FLOAT_EQ(text->scaleY(), 1.0f);
    c.d.step(6);
    EXPECT_FLOAT_EQ(text->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(text->scaleY(), 1.0f);
}

TEST(FrontendSelection, TheFirstSwipeAnywhereTurnsForward) {
    Carousel c;
    // Nowhere near a patient: the front patient, right of the centre line, decides.
    c.d.drag({40, 60}, {300, 60}, 5);
    c.d.step();
    EXPECT_EQ(c.front(), -1) << "nobody is in front while the carousel turns";
    c.d.wait(0.25);
    expectPlaces(c, {kRight, kLeft, kFront, kBack}, {0.7f, 0.7f, 1.0f, 0.7f});
    EXPECT_EQ(zOrders(c), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_TRUE(c.d.events().effects().empty());
    EXPECT_EQ(c.d.sceneName(), "Selection");

    // From now on the front stands on the centre line: a swipe that does not drag it is nothing.
    c.d.drag({40, 60}, {300, 60}, 5);
    c.d.drag({600, 60}, {300, 60}, 5);
    c.d.wait(0.3);
    expectPlaces(c, {kRight, kLeft, kFront, kBack}, {0.7f, 0.7f, 1.0f, 0.7f});
}

TEST(FrontendSelection, EachTurnBringsTheNextPatientToTheTop) {
    struct Case {
        bool forward;
        std::vector<int> fronts;  // the front patient after each of four turns
    };
    const Case cases[] = {{true, {3, 2, 1, 4}}, {false, {1, 2, 3, 4}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.forward ? "forward" : "backward");
        Carousel c;
        for (int front : k.fronts) {
            c.swipe(k.forward);
            ASSERT_EQ(c.front(), front);
            std::vector<int> z(4, 0);
            z[front - 1] = 1;
            EXPECT_EQ(zOrders(c), z) << "front " << front;
            EXPECT_NEAR(c.patient[front - 1]->positionX(), 320, 1e-3f);
        }
        // Four turns either way: everyone is home again, the front on the centre line.
        expectPlaces(c, {kBack, kRight, kLeft, kFront}, {0.7f, 0.7f, 0.7f, 1.0f});
        EXPECT_EQ(zOrders(c), (std::vector<int>{0, 0, 0, 1}));
        // Patient 1 is mirrored for good, in front as well.
        EXPECT_TRUE(c.patient[0]->isFlippedX());
    }
}

TEST(FrontendSelection, BackwardTurnsFromTheStartCountBelowZero) {
    Carousel c;
    // Five back, then three forward: the counter passes through -5 and comes to -2.
    for (int i = 0; i < 5; ++i) c.swipe(false);
    EXPECT_EQ(c.front(), 1);
    EXPECT_EQ(zOrders(c), (std::vector<int>{1, 0, 0, 0}));
    for (int i = 0; i < 3; ++i) c.swipe(true);
    EXPECT_EQ(c.front(), 2);
    EXPECT_EQ(zOrders(c), (std::vector<int>{0, 1, 0, 0}));
    expectPlaces(c, {kLeft, kFront, kBack, kRight}, {0.7f, 1.0f, 0.7f, 0.7f});
}

TEST(FrontendSelection, TheFrontFollowsTheFingerOnlySidewaysAndWithinLimits) {
    Carousel c;
    Sprite* front = c.patient[3];
    c.d.touch(TouchPhase::Began, {330, 400});
    c.d.touch(TouchPhase::Moved, {340, 300});
    EXPECT_EQ(front->position(), Vec2(340, 0.429167f * 960));
    c.d.touch(TouchPhase::Moved, {420, 350});
    EXPECT_FLOAT_EQ(front->positionX(), 0.57f * 640);
    c.d.touch(TouchPhase::Moved, {150, 350});  // off the front patient: it stays
    EXPECT_FLOAT_EQ(front->positionX(), 0.57f * 640);
    c.d.touch(TouchPhase::Moved, {250, 350});
    EXPECT_FLOAT_EQ(front->positionX(), 0.42f * 640);
    // Let go left of the centre line: a backward turn.
    c.d.touch(TouchPhase::Ended, {250, 350});
    c.d.wait(0.3);
    EXPECT_EQ(c.front(), 1);
}

TEST(FrontendSelection, ATapOnTheFrontPatientChoosesIt) {
    struct Case {
        const char* name;
        std::vector<bool> turns;  // forward?
        float moved;              // how far the finger slides during the tap
        int chosen;
    };
    const Case cases[] = {
        {"patient 4 at the start", {}, 0, 4},
        {"patient 3 after a forward turn", {true}, 0, 3},
        {"patient 2 after two", {true, true}, -9.5f, 2},
        {"patient 1 after a backward turn", {false}, 9.5f, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Carousel c;
        for (bool forward : k.turns) c.swipe(forward);
        c.d.events().clear();
        c.d.drag({320, 500}, {320 + k.moved, 480}, 3);
        EXPECT_EQ(Selection::charSelected, k.chosen);
        EXPECT_EQ(c.d.sceneName(), "CheckUpScene");
        EXPECT_FALSE(c.d.inTransition());
        auto clicks = c.d.events().effects();
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0]->path, "sounds/click.mp3");
        EXPECT_FALSE(clicks[0]->loop);
    }
}

TEST(FrontendSelection, TenPointsOfMovementIsASwipeNotATap) {
    Carousel c;
    c.d.drag({330, 500}, {340, 500}, 3);
    EXPECT_EQ(Selection::charSelected, 0);
    c.d.wait(0.3);
    EXPECT_EQ(c.d.sceneName(), "Selection");
    EXPECT_EQ(c.front(), 3);
}

TEST(FrontendSelection, TapsOnTheOtherPatientsOrDuringATurnDoNothing) {
    Carousel c;
    // Right, left and back patients, each where no other patient covers it.
    for (Vec2 p : {Vec2{600, 380}, Vec2{60, 432}, Vec2{475, 640}}) c.d.tap(p);
    c.d.wait(0.3);
    EXPECT_EQ(Selection::charSelected, 0);
    EXPECT_TRUE(c.d.events().effects().empty());
    expectPlaces(c, {kBack, kRight, kLeft, kFrontAtStart}, {0.7f, 0.7f, 0.7f, 1.0f});

    // While the carousel turns, taps and swipes wait for nobody.
    c.d.drag({320, 400}, {370, 400}, 2);
    c.d.step(3);
    c.d.tap({320, 400});
    c.d.drag({320, 400}, {250, 400}, 2);
    c.d.wait(0.3);
    EXPECT_EQ(Selection::charSelected, 0);
    expectPlaces(c, {kRight, kLeft, kFront, kBack}, {0.7f, 0.7f, 1.0f, 0.7f});
}

TEST(FrontendSelection, TheFingerThatPressedPlayDoesNotTurnTheCarousel) {
    // The play button's touch ends after the selection has come up.
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.step();
    Vec2 play{0.220833f * 640, 0.180168f * 960};
    d.touch(TouchPhase::Began, play);
    d.step();
    ASSERT_EQ(d.sceneName(), "Selection");
    d.touch(TouchPhase::Moved, play + Vec2{150, 300});
    d.step();
    d.touch(TouchPhase::Ended, play + Vec2{150, 300});
    d.wait(0.3);
    Node* front = d.findOne("selection/4.png");
    EXPECT_EQ(front->position(), kFrontAtStart);
    EXPECT_FLOAT_EQ(front->scale(), 1.0f);
    // The next touch is the player's: a tap chooses patient 4.
    d.tap({320, 400});
    EXPECT_EQ(Selection::charSelected, 4);
}

TEST(FrontendSelection, EveryEntryResetsTheFlagsRestartsTheMusicAndAsksForOneAd) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.step();
    d.tap({0.220833f * 640, 0.180168f * 960});
    ASSERT_EQ(d.sceneName(), "Selection");
    for (int entry = 2; entry <= 4; ++entry) {
        SCOPED_TRACE(entry);
        d.tap({320, 400});
        ASSERT_EQ(d.sceneName(), "CheckUpScene");
        TargetShowScene::flagtarget1 = TargetShowScene::flagtarget2 = TargetShowScene::flagtarget3 =
            false;
        d.events().clear();
        // Back from the check-up's home button, or from the ending scene's.
        if (entry % 2 == 0)
            routes::checkUpToSelection();
        else
            routes::lastToSelection();
        d.step();
        ASSERT_EQ(d.sceneName(), "Selection");
        d.wait(1);
        auto ads = d.events().hostCalls("showChartBoostInterstital");
        ASSERT_EQ(ads.size(), 1u);
        EXPECT_EQ(ads[0]->arg, "main");
        EXPECT_TRUE(TargetShowScene::flagtarget1 && TargetShowScene::flagtarget2 &&
                    TargetShowScene::flagtarget3);
        std::vector<std::string> music;
        for (const Event& e : d.events().all())
            if (e.kind == Event::Kind::Music) music.push_back(e.op + " " + e.path);
        EXPECT_EQ(music, (std::vector<std::string>{"stop ", "play sounds/backgruondmusic.mp3"}));
    }
}

TEST(FrontendSelection, TheBackKeyDoesNothing) {
    Carousel c;
    c.d.back();
    c.d.wait(0.5);
    EXPECT_TRUE(c.d.events().hostCalls().empty());
    EXPECT_EQ(c.d.sceneName(), "Selection");
}
