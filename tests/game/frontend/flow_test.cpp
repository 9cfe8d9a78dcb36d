// From the title to the check-up, the way a player goes.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "automation/walkthroughs/walkthrough.h"
#include "game/checkup/check_up_scene.h"
#include "game/frontend/last_scene.h"
#include "game/frontend/main_scene.h"
#include "game/frontend/selection.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;
using tdm::headless::Event;

// Plays the start of the game through the headless driver and judges it by the current scene's
// name and the driver's event log. The first test goes from title to check-up in one run. The
// second boots each scene that leads into selection on a fresh driver and compares where stops and
// clicks stand in the log. Both use Selection::charSelected, a static that outlives a driver.
TEST(FrontendFlow, TitleThenSelectionThenTheCheckUp) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.wait(1);
    ASSERT_EQ(d.sceneName(), "MainScene");

    d.tap({0.220833f * 640, 0.180168f * 960});
    ASSERT_EQ(d.sceneName(), "Selection");
    d.wait(1);

    // Turn once so patient 3 is in front, then choose it.
    d.drag({320, 400}, {380, 400}, 6);
    // The turn has to finish first: a tap while the carousel moves is ignored.
    d.wait(0.5);
    d.tap({320, 400});
    EXPECT_EQ(d.sceneName(), "CheckUpScene");
    EXPECT_EQ(tandrimo::Selection::charSelected, 3);

    std::vector<std::string> scenes;
    // The log is not cleared after boot, so an extra or repeated scene change on the way shows up
    // here.
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Scene) scenes.push_back(e.name);
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainScene", "Selection", "CheckUpScene"}));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(d.events().warnings().empty()) << d.events().warnings().front();
}

// Every way into patient selection plays a click as its button is touched; selection's set-up
// stops the effects of the scene before, and the click is still heard after that stop.
TEST(FrontendFlow, TheClickIntoSelectionSurvivesItsSetUp) {
    struct Way {
        const char* scene;
        // A factory instead of a ready scene, so that each scene is built after its own driver
        // exists.
        std::function<RefPtr<Scene>()> make;
        const char* button;
        const char* click;
    };
    const Way ways[] = {
        {"MainScene", [] { return tandrimo::MainScene::scene(); }, "main/play.png",
         "sounds/click.mp3"},
        {"LastScene", [] { return tandrimo::LastScene::scene(); }, "main/home.png",
         "sounds/click.mp3"},
        {"CheckUpScene", [] { return tandrimo::CheckUpScene::scene(); }, "main/home.png",
         "sounds/btn_click.wav"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.scene);
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        tandrimo::Selection::charSelected = 1;
        d.bootScene(way.make());
        d.step();
        Node* button = tdm::headless::walkthrough::need(d, way.button);
        tdm::headless::walkthrough::tapWhenShown(d, button, way.button);
        ASSERT_EQ(d.sceneName(), "Selection");
        const auto& all = d.events().all();
        // Positions in the log, -1 for not found. Later entries overwrite earlier ones: a last
        // stop at 4 and a last click at 6 pass, while a missing click stays at -1 and fails.
        std::ptrdiff_t lastStop = -1, lastClick = -1;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].kind != Event::Kind::Effect) continue;
            if (all[i].op == "stop_all") lastStop = static_cast<std::ptrdiff_t>(i);
            if (all[i].op == "play" && all[i].path == way.click)
                lastClick = static_cast<std::ptrdiff_t>(i);
        }
        EXPECT_GE(lastStop, 0) << "the scene before is silenced";
        EXPECT_GT(lastClick, lastStop) << "the click is stopped with it";
    }
}
