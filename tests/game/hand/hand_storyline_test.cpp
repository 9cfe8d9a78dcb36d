// Patient 2 from the dirty hand to the ending scene, played by the walkthrough: each hand-over
// with its transition, and the host asked for the "mid" interstitial by the three scenes that
// ask for it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/frontend/selection.h"
#include "game/storylines/hand/dirt_scene.h"
#include "tests/game/hand/hand_scene_fixture.h"

namespace hand_test {
namespace {

using tdm::headless::Event;

// Keeps the scene events of the driver's log in their logged order and pairs each scene's name
// with its fade, so one comparison can check both the sequence and how each scene was entered. The
// booted scene is in the list too, with a fade of 0.
std::vector<std::pair<std::string, float>> sceneStarts(Driver& d) {
    std::vector<std::pair<std::string, float>> out;
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Scene) out.emplace_back(e.name, e.fade);
    return out;
}

TEST(HandStoryline, RunsFromTheDirtyHandToTheEndingScene) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    tandrimo::Selection::charSelected = 2;
    d.bootScene(tandrimo::DirtScene::scene());

    auto scenes = walk::storyline(2);
    ASSERT_EQ(scenes.size(), 4u);
    // The walkthrough's list has four entries, so the ending is added as a fifth for the run to
    // finish on.
    scenes.push_back({"LastScene", nullptr});
    walk::play(d, scenes);

    EXPECT_EQ(d.sceneName(), "LastScene");
    // Comparing the whole list also catches a scene that is skipped, repeated or entered out of
    // turn, not only a wrong fade.
    EXPECT_EQ(sceneStarts(d), (std::vector<std::pair<std::string, float>>{{"DirtScene", 0},
                                                                          {"HandOpenScene", 0.5f},
                                                                          {"SurgeryScene2", 0.5f},
                                                                          {"closeWoundScene", 0},
                                                                          {"LastScene", 0}}));
    std::vector<std::string> placements;
    // A call logged without an argument becomes an empty string here, which then fails the
    // comparison below instead of reading a missing value.
    for (const Event* call : d.events().hostCalls("showChartBoostInterstital"))
        placements.push_back(call->arg.value_or(""));
    EXPECT_EQ(placements, (std::vector<std::string>{"mid", "mid", "mid", "last"}));
    EXPECT_NE(d.findOne("last scene/c-2.png"), nullptr);
    EXPECT_EQ(d.events().warnings(), std::vector<std::string>{});
}

TEST(HandStoryline, PlaysThroughFromTheTitle) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    auto scenes = walk::playThrough(2);
    std::vector<std::string> reached;
    // The callback adds to a local vector by reference, so the list has to be declared before the
    // play and outlive it.
    walk::play(d, scenes, [&](const std::string& scene) { reached.push_back(scene); });
    EXPECT_EQ(reached, (std::vector<std::string>{"MainScene", "Selection", "CheckUpScene",
                                                 "DirtScene", "HandOpenScene", "SurgeryScene2",
                                                 "closeWoundScene", "LastScene"}));
    EXPECT_EQ(tandrimo::Selection::charSelected, 2);
    EXPECT_NE(d.findOne("last scene/c-2.png"), nullptr);
}

}  // namespace
}  // namespace hand_test
