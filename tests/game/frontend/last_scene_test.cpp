// The ending scene: the treated patient, the pulsing buttons, the way home.
#include "game/frontend/last_scene.h"

#include <gtest/gtest.h>

#include "game/frontend/links.h"
#include "game/frontend/selection.h"
#include "platform/headless/driver.h"

using namespace tdm;
using namespace tandrimo;
using tdm::headless::Driver;
using tdm::headless::Event;

namespace {

// Drives the ending scene headlessly and checks what it shows, plays and asks of the host. Ending
// sets the chosen patient, boots the scene, runs one frame and clears the log, so a test sees only
// the events that follow; the set-up test builds its own driver because it needs those first
// events. Touch points are fractions of the 640 by 960 design, which puts kHome at about (560.5,
// 787.5).
constexpr Vec2 kHome{0.875834f * 640, 0.820337f * 960};
constexpr Vec2 kRate{0.875834f * 640, 0.707369f * 960};
constexpr Vec2 kMoreGames{0.875834f * 640, 0.607369f * 960};

// charSelected is set before the scene is made, since the scene takes its patient picture from it.
struct Ending {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    explicit Ending(int patient = 2) {
        Selection::charSelected = patient;
        d.bootScene(LastScene::scene());
        d.step();
        d.events().clear();
    }
};

// Paths come back in log order, and a looping effect fails the calling test, because a click must
// sound once and end.
std::vector<std::string> played(Driver& d) {
    std::vector<std::string> paths;
    for (const Event* e : d.events().effects()) {
        EXPECT_FALSE(e->loop) << e->path;
        paths.push_back(e->path);
    }
    return paths;
}

}  // namespace

TEST(FrontendLastScene, ShowsThePatientThatWasChosen) {
    for (int patient = 1; patient <= 4; ++patient) {
        SCOPED_TRACE(patient);
        Ending e(patient);
        for (int other = 1; other <= 4; ++other) {
            std::string image = "last scene/c-" + std::to_string(other) + ".png";
            Node* picture = e.d.findOne(image);
            // Just one of the four pictures may exist: for patient 2, the images c-1, c-3 and c-4
            // must be missing.
            if (other != patient) {
                EXPECT_EQ(picture, nullptr) << image;
                continue;
            }
            ASSERT_NE(picture, nullptr) << image;
            EXPECT_EQ(picture->position(), Vec2(0.553678f * 640, 0.432837f * 960));
        }
        Node* nurse = e.d.findOne("last scene/nurse.png");
        ASSERT_NE(nurse, nullptr);
        EXPECT_EQ(nurse->position(), Vec2(0.291178f * 640, 0.455754f * 960));
        EXPECT_EQ(e.d.findOne("last scene/bg.png")->boundingBox(), Rect(0, 0, 640, 960));
    }
}

TEST(FrontendLastScene, WithoutAChosenPatientOnlyTheNurseStands) {
    // 0 and 5 lie just outside the range 1 to 4, and -3 is negative; none may bring up a picture
    // or block the way home.
    for (int patient : {0, 5, -3}) {
        SCOPED_TRACE(patient);
        Ending e(patient);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(e.d.findOne("last scene/c-" + std::to_string(n) + ".png"), nullptr);
        EXPECT_NE(e.d.findOne("last scene/nurse.png"), nullptr);
        e.d.tap(kHome);
        EXPECT_EQ(e.d.sceneName(), "Selection");
    }
}

TEST(FrontendLastScene, SetUpAsksForTheLastAdFirstAndRestartsTheMusic) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    Selection::charSelected = 3;
    d.bootScene(LastScene::scene());
    d.step();
    std::vector<std::string> calls;
    for (const Event& e : d.events().all()) {
        // Host calls and audio go into one list in log order, so the comparison also fixes that
        // the ad is requested before the effects stop and the music starts.
        if (e.kind == Event::Kind::Host) calls.push_back(e.name + " " + e.arg.value_or(""));
        if (e.kind == Event::Kind::Music || e.kind == Event::Kind::Effect)
            calls.push_back(e.op + (e.path.empty() ? "" : " " + e.path) +
                            (e.loop ? " looped" : ""));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"showChartBoostInterstital last", "stop_all",
                                               "play sounds/backgruondmusic.mp3 looped"}));
    EXPECT_EQ(d.events().hostCalls()[0]->path, "com/quinfell/tandrimo/Tandrimo");
    EXPECT_EQ(d.events().hostCalls()[0]->op, "(Ljava/lang/String;)V");
    EXPECT_TRUE(d.events().warnings().empty());
}

TEST(FrontendLastScene, TheThreeButtonsPulse) {
    Ending e;
    const char* images[] = {"main/home.png", "main/RateUs.png", "main/morefun.png"};
    const Vec2 places[] = {kHome, kRate, kMoreGames};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.d.findOne(images[i])->position(), places[i]);
    // One frame has run; the pulse is 1.0 -> 1.4 in 0.5 s, then 1.2 and 1.4 by turns.
    const std::pair<int, float> samples[] = {{29, 1.4f}, {30, 1.2f}, {30, 1.4f}, {30, 1.2f}};
    // With the frame from Ending, 1 + 29 = 30 frames make 0.5 s, the first peak. Each further 30
    // frames land on the next turning point: 1.2 at 1 s, 1.4 at 1.5 s, 1.2 at 2 s.
    for (auto [frames, scale] : samples) {
        e.d.step(frames);
        for (const char* image : images)
            EXPECT_NEAR(e.d.findOne(image)->scale(), scale, 1e-3f) << image;
    }
    // Half a minute later the pulse must still be inside its band, neither drifting nor falling
    // back to 1.0.
    e.d.wait(30);
    for (const char* image : images) {
        float s = e.d.findOne(image)->scale();
        EXPECT_GE(s, 1.2f - 1e-3f);
        EXPECT_LE(s, 1.4f + 1e-3f);
    }
}

TEST(FrontendLastScene, HomeGoesBackToTheSelectionAtOnce) {
    Ending e;
    e.d.touch(TouchPhase::Began, kHome);
    EXPECT_EQ(played(e.d), std::vector<std::string>{"sounds/click.mp3"});
    e.d.step();
    EXPECT_EQ(e.d.sceneName(), "Selection");
    EXPECT_FALSE(e.d.inTransition());
    // The finger lifts only after the selection is up. That release must not turn the carousel, so
    // patient 4 is still at full size below.
    e.d.touch(TouchPhase::Ended, kHome);
    e.d.step();
    // The selection starts afresh: one "main" ad, the first patient in front again.
    EXPECT_EQ(e.d.events().hostCalls("showChartBoostInterstital").size(), 1u);
    EXPECT_FLOAT_EQ(e.d.findOne("selection/4.png")->scale(), 1.0f);
}

TEST(FrontendLastScene, RateAndMoreGamesOpenTheirPagesThroughTheHost) {
    struct Case {
        const char* name;
        Vec2 at;
        const char* url;
    };
    const Case cases[] = {{"rate", kRate, links::kStorePage},
                          {"more games", kMoreGames, links::kDeveloperPage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ending e;
        e.d.wait(0.5);  // at full pulse the buttons still do not overlap
        e.d.tap(c.at);
        auto calls = e.d.events().hostCalls();
        // Fatal, because calls[0] is read next.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]->name, "openURL");
        EXPECT_EQ(calls[0]->path, host::kActivityClass);
        EXPECT_EQ(calls[0]->arg, c.url);
        // Both buttons click twice here, and the capital S matters because paths are compared as
        // strings; home plays sounds/click.mp3.
        EXPECT_EQ(played(e.d), (std::vector<std::string>{"Sounds/click.mp3", "Sounds/click.mp3"}));
        e.d.wait(0.5);
        EXPECT_EQ(e.d.sceneName(), "LastScene");
    }
}

TEST(FrontendLastScene, TouchesAwayFromTheButtonsAndDragsDoNothing) {
    Ending e;
    e.d.tap({320, 480});
    e.d.tap({0.553678f * 640, 0.432837f * 960});  // the patient is no button
    // These drags end on a button but begin away from it; only the place where a touch begins
    // counts.
    e.d.drag({300, 800}, kHome, 6);
    e.d.drag({300, 680}, kRate, 6);
    e.d.back();
    e.d.wait(0.5);
    EXPECT_TRUE(e.d.events().hostCalls().empty());
    EXPECT_TRUE(played(e.d).empty());
    EXPECT_EQ(e.d.sceneName(), "LastScene");
}
