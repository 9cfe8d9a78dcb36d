// From the title to the check-up, the way a player goes.
#include <gtest/gtest.h>

#include "game/frontend/selection.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;
using tdm::headless::Event;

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
    d.wait(0.5);
    d.tap({320, 400});
    EXPECT_EQ(d.sceneName(), "CheckUpScene");
    EXPECT_EQ(tandrimo::Selection::charSelected, 3);

    std::vector<std::string> scenes;
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Scene) scenes.push_back(e.name);
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainScene", "Selection", "CheckUpScene"}));
    EXPECT_TRUE(d.events().warnings().empty()) << d.events().warnings().front();
}
