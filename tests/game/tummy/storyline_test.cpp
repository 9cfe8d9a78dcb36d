// Patient 4's storyline played by its walkthrough: from the tummy operation through the hub and
// its three mini-games to the ending, with each hand-over's fade; twice in one run, from the
// title; and the back key and the interstitials of its scenes.
#include <gtest/gtest.h>

#include "game/frontend/selection.h"
#include "game/storylines/tummy/flappy_game.h"
#include "game/storylines/tummy/germs_layer.h"
#include "game/storylines/tummy/hammer_game.h"
#include "game/storylines/tummy/stiching_scene.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "game/storylines/tummy/tummy_operation_scene.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using namespace tandrimo;

namespace {

// Copies the driver's warnings into a plain vector of strings, so that one value can serve both
// the emptiness check and the printed failure message.
std::vector<std::string> tummyWarnings(Driver& d) {
    std::vector<std::string> out;
    for (const std::string& w : d.events().warnings()) out.push_back(w);
    return out;
}

}  // namespace

// Runs the whole storyline in one driver and checks it from two sides: the scenes the walkthrough
// reached, and the scene changes the driver logged with their fade times. The two lists have the
// same nine scenes in the same order.
TEST(TummyStoryline, PlaysFromTheOperationThroughTheHubToTheEndingWithEachFade) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    // Booting straight into the operation passes by the selection screen, so the choice of patient
    // has to be set by hand here.
    Selection::charSelected = 4;
    d.bootScene(TummyOperationScene::scene());
    std::vector<walk::SceneWalk> scenes = walk::storyline(4);
    // The eight walks are the operation, three hub visits, three mini-games and the stitching. The
    // ending is added next as a ninth entry with no walk of its own, because play stops there.
    ASSERT_EQ(scenes.size(), 8u);
    scenes.push_back({"LastScene", nullptr});
    std::vector<std::string> reached;
    walk::play(d, scenes, [&](const std::string& scene) { reached.push_back(scene); });

    EXPECT_EQ(reached,
              (std::vector<std::string>{"TummyOperationScene", "TargetShowScene", "HammerGame",
                                        "TargetShowScene", "GermsLayer", "TargetShowScene",
                                        "FlappyGame", "StichingScene", "LastScene"}));
    // Skip from the germ smasher is a plain replace; every other hand-over fades.
    EXPECT_EQ(
        Booted<TummyOperationScene>::changes(d),
        (std::vector<std::string>{"TummyOperationScene/0", "TargetShowScene/0.5", "HammerGame/1",
                                  "TargetShowScene/0", "GermsLayer/1", "TargetShowScene/1",
                                  "FlappyGame/1", "StichingScene/1", "LastScene/3"}));
    // Each hub choice clears its own flag, so one visit to every mini-game must leave all three
    // false. A flag still true here would mean that a game was reached without being chosen.
    EXPECT_FALSE(TargetShowScene::flagtarget1 || TargetShowScene::flagtarget2 ||
                 TargetShowScene::flagtarget3);
    EXPECT_NE(d.findOne("last scene/c-4.png"), nullptr);
    EXPECT_TRUE(tummyWarnings(d).empty()) << testing::PrintToString(tummyWarnings(d));
    // Nothing the storyline started keeps looping into the ending.
    EXPECT_TRUE(d.audio().loopingEffects().empty());
}

// The hub's flags are static and the first play leaves them all false. Unless they are raised
// again on the way round, the second play would meet a hub with three ticks and nothing to choose.
TEST(TummyStoryline, TheSecondPlayThroughOffersAllThreeMiniGamesAgain) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    std::vector<walk::SceneWalk> scenes = walk::playThrough(4);
    // Stops the test on an empty list, which would make the begin() + 1 further down run past the
    // end.
    ASSERT_FALSE(scenes.empty());
    walk::play(d, scenes);
    ASSERT_EQ(d.sceneName(), "LastScene");

    // Home to selection, and the same storyline again: the hub's first visit shows no tick.
    d.tap(centre(d.findOne("main/home.png")));
    // The home button has already brought the game to selection, so the first walk, which starts
    // from the title, is left out of the second round.
    std::vector<walk::SceneWalk> again(scenes.begin() + 1, scenes.end());
    int hubVisits = 0;
    walk::play(d, again, [&](const std::string& scene) {
        // The counter goes up only when the scene is the hub, because || stops at the first true
        // side. The first visit compares 0 and goes on to the checks; the second and third compare
        // 1 and 2 and return, yet are still counted.
        if (scene != "TargetShowScene" || hubVisits++ != 0) return;
        for (Node* target : d.find("tummyoperationscene/taget2.png")) {
            EXPECT_TRUE(target->isVisible());
            EXPECT_GT(target->numberOfRunningActions(), 0u);  // pulsing
        }
        for (Node* tick : d.find("tummyoperationscene/tick.png")) EXPECT_FALSE(tick->isVisible());
    });
    // Three visits show that the callback saw the hub before each mini-game, and so that the
    // checks for the first visit did run.
    EXPECT_EQ(hubVisits, 3);
    EXPECT_EQ(d.sceneName(), "LastScene");
    EXPECT_EQ(Selection::charSelected, 4);
}

// Runs one table over the storyline's six different scenes. They differ in two ways: whether the
// back key asks for the exit dialog, and whether set-up asks for an interstitial.
TEST(TummyStoryline, BackKeyAndInterstitialsInEachScene) {
    struct Case {
        const char* scene;
        // A function and not a ready scene, so that each scene is created only after its own
        // driver exists.
        tdm::RefPtr<tdm::Scene> (*make)();
        bool dialog;
        bool interstitial;
    };
    for (const Case& c : {Case{"TummyOperationScene", TummyOperationScene::scene, true, true},
                          Case{"TargetShowScene", TargetShowScene::scene, true, false},
                          Case{"HammerGame", HammerGame::scene, true, true},
                          Case{"GermsLayer", GermsLayer::scene, true, false},
                          Case{"FlappyGame", FlappyGame::scene, true, true},
                          Case{"StichingScene", StichingScene::scene, false, true}}) {
        SCOPED_TRACE(c.scene);
        // A new driver for each row keeps the counts below to the calls of one scene.
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        d.bootScene(c.make());
        d.step();
        auto mid = d.events().hostCalls("showChartBoostInterstital");
        // An assertion and not an expectation, since mid[0] is read next. If it fails, the whole
        // test ends and the later rows are not tried.
        ASSERT_EQ(mid.size(), c.interstitial ? 1u : 0u);
        if (c.interstitial) {
            EXPECT_EQ(mid[0]->arg, "mid");
        }
        d.back();
        EXPECT_EQ(d.events().hostCalls("showExitDialog").size(), c.dialog ? 1u : 0u);
        // The back key leaves the scene running in every row, also in the stitching, where it
        // opens no dialog.
        EXPECT_EQ(d.sceneName(), c.scene);
        // front() is evaluated only when the check fails, and then the list has at least one
        // warning to show.
        EXPECT_TRUE(d.events().warnings().empty()) << d.events().warnings().front();
    }
}
