// Patient 1 played end to end: the bone storyline alone, and the whole road from the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "game/frontend/selection.h"
#include "game/storylines/bone/operation_scene.h"
#include "platform/headless/driver.h"

namespace tandrimo {
namespace {

using tdm::headless::Driver;
namespace walk = tdm::headless::walkthrough;

// Keeps just the warnings whose text has the path part "operationscene/", in the order they were
// logged, so a warning about other assets does not fail the storyline test.
std::vector<std::string> boneWarnings(Driver& d) {
    std::vector<std::string> out;
    for (const std::string& w : d.events().warnings())
        if (w.find("operationscene/") != std::string::npos) out.push_back(w);
    return out;
}

TEST(BoneWalkthrough, TheLegOpeningSceneToTheEnding) {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    // Booting straight into the leg opening scene passes by Selection, so the choice of patient
    // has to be set by hand, before the boot.
    Selection::charSelected = 1;
    d.bootScene(OperationScene::scene());
    auto scenes = walk::storyline(1);
    // The storyline's own list stops at the surgery. This extra entry makes the walk go on until
    // the ending is reached, and its null step means nothing is played there.
    scenes.push_back({"LastScene", nullptr});
    std::vector<std::string> reached;
    walk::play(d, scenes, [&](const std::string& scene) { reached.push_back(scene); });
    EXPECT_EQ(reached, (std::vector<std::string>{"OperationScene", "SurgeryScene", "LastScene"}));
    EXPECT_EQ(d.sceneName(), "LastScene");
    EXPECT_TRUE(boneWarnings(d).empty()) << testing::PrintToString(boneWarnings(d));
}

TEST(BoneWalkthrough, TheTitleToTheEnding) {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    d.bootGame();
    auto scenes = walk::playThrough(1);
    std::vector<std::string> reached;
    walk::play(d, scenes, [&](const std::string& scene) { reached.push_back(scene); });
    EXPECT_EQ(reached, (std::vector<std::string>{"MainScene", "Selection", "CheckUpScene",
                                                 "OperationScene", "SurgeryScene", "LastScene"}));
    EXPECT_EQ(Selection::charSelected, 1);
}

TEST(BoneWalkthrough, AStuckSceneSaysWhatItWaitedFor) {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    d.bootScene(OperationScene::scene());
    // Straight to the scraper: button 3 never comes without the cut and the snatcher.
    try {
        // A fresh scene shows button 1 alone, so the wait for button 3 runs out and throws. Should
        // the walk return instead, FAIL ends the test here and the second half does not run.
        walk::bone::scrapeBone(d);
        FAIL() << "the walk went on";
    } catch (const walk::Stuck& e) {
        EXPECT_EQ(std::string(e.what()), "OperationScene: waited 20 s for button 3");
    }
    // A scene that does not hand over.
    try {
        // The same driver is still in OperationScene. With a null step nothing is played, so the
        // handover cannot come and the wait ends in Stuck.
        walk::play(d, {{"OperationScene", nullptr}, {"SurgeryScene", nullptr}});
        FAIL() << "the walk went on";
    } catch (const walk::Stuck& e) {
        EXPECT_EQ(std::string(e.what()),
                  "OperationScene did not hand over to SurgeryScene within 60 s");
    }
}

}  // namespace
}  // namespace tandrimo
