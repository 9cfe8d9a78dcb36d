// Patient 3's storyline from its first scene to the ending, played by the walkthrough, with each
// hand-over's fade; and the back key in each of its scenes.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/frontend/selection.h"
#include "game/storylines/kidney/hammer_mini_game.h"
#include "game/storylines/kidney/kidney_scene.h"
#include "game/storylines/kidney/operation.h"
#include "game/storylines/kidney/operation1.h"
#include "game/storylines/kidney/operation2.h"
#include "game/storylines/kidney/operation3.h"
#include "game/storylines/kidney/stich_scene.h"
#include "tests/game/kidney/kidney_support.h"

using namespace kidney_test;
using namespace tandrimo;

TEST(KidneyStoryline, PlaysFromTheKidneySceneToTheEndingWithEachFade) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    // The selection is static and outlives a scene, so it is set before booting. Here the title
    // and selection scenes that would choose the patient are skipped.
    Selection::charSelected = 3;
    d.bootScene(KidneyScene::scene());
    std::vector<walk::SceneWalk> scenes = walk::storyline(3);
    ASSERT_EQ(scenes.size(), 7u);
    // The walk covers the seven scenes up to StichScene. The ending is added with no walk of its
    // own, so the play-through must reach it but does nothing there.
    scenes.push_back({"LastScene", nullptr});
    std::vector<std::string> reached;
    walk::play(d, scenes, [&](const std::string& scene) { reached.push_back(scene); });

    EXPECT_EQ(reached,
              (std::vector<std::string>{"KidneyScene", "Operation", "Operation1", "HammerMiniGame",
                                        "Operation2", "Operation3", "StichScene", "LastScene"}));
    std::vector<std::string> changes;
    // Each scene event becomes a name and its fade time, so one comparison checks the order of the
    // scenes and the length of every fade. The booted scene has fade 0.
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Scene)
            changes.push_back(e.name + "/" + Booted<KidneyScene>::fade(e.fade));
    EXPECT_EQ(changes, (std::vector<std::string>{"KidneyScene/0", "Operation/1", "Operation1/1",
                                                 "HammerMiniGame/0.5", "Operation2/1",
                                                 "Operation3/1", "StichScene/1", "LastScene/1"}));
    EXPECT_NE(d.findOne("last scene/c-3.png"), nullptr);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(d.events().warnings().empty()) << d.events().warnings().front();
    // The storyline's music plays throughout, until the ending switches back.
    size_t music = 0;
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Music && e.op == "play") ++music;
    // One play is the storyline's music and the other the ending's; a scene that started the music
    // again would raise the count.
    EXPECT_EQ(music, 2u);
}

// The whole play-through, from the title through selection and the check-up, as
// `tandrimo autoplay --patient 3` plays it.
TEST(KidneyStoryline, PlaysFromTheTitleToTheEnding) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    std::vector<walk::SceneWalk> scenes = walk::playThrough(3);
    // An empty list would leave nothing to play, so the test stops here with a clear cause.
    ASSERT_FALSE(scenes.empty());
    walk::play(d, scenes);
    EXPECT_EQ(d.sceneName(), "LastScene");
    EXPECT_EQ(Selection::charSelected, 3);
    EXPECT_NE(d.findOne("last scene/c-3.png"), nullptr);
}

TEST(KidneyStoryline, BackKeyAsksForTheExitDialogOnlyWhereItShould) {
    struct Case {
        const char* scene;
        // A pointer to the scene's factory lets each case build its scene only after its own
        // Driver exists.
        tdm::RefPtr<tdm::Scene> (*make)();
        bool dialog;
    };
    for (const Case& c :
         {Case{"KidneyScene", KidneyScene::scene, true}, Case{"Operation", Operation::scene, false},
          Case{"Operation1", Operation1::scene, false},
          Case{"HammerMiniGame", HammerMiniGame::scene, true},
          Case{"Operation2", Operation2::scene, true}, Case{"Operation3", Operation3::scene, false},
          Case{"StichScene", StichScene::scene, true}}) {
        SCOPED_TRACE(c.scene);
        // A new Driver for each case starts the host calls from zero, so a dialog asked for by one
        // scene is not counted for the next.
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        d.bootScene(c.make());
        d.step();
        d.back();
        EXPECT_EQ(d.events().hostCalls("showExitDialog").size(), c.dialog ? 1u : 0u);
        // Counting host calls of every kind also catches a scene that answers the back key with
        // some other call.
        EXPECT_EQ(d.events().hostCalls().size(), c.dialog ? 1u : 0u);
        EXPECT_EQ(d.sceneName(), c.scene);
    }
}

// Without any art every sprite is empty: the scenes still set up and take touches.
TEST(KidneyStoryline, ScenesRunWithoutTheirArt) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / "tandrimo-kidney-no-art";
    // This succeeds when the folder is left from an earlier run, as long as nothing has been put
    // in it.
    std::filesystem::create_directories(empty);
    for (auto make :
         {KidneyScene::scene, Operation::scene, Operation1::scene, HammerMiniGame::scene,
          Operation2::scene, Operation3::scene, StichScene::scene}) {
        Driver d({.assets = empty});
        d.bootScene(make());
        // The loop holds only a function pointer, so the name is read from the booted scene, for
        // the trace and for the check that touches and time have not moved it on.
        std::string name = d.sceneName();
        SCOPED_TRACE(name);
        for (Vec2 p : {Vec2(320, 480), Vec2(100, 100), Vec2(600, 900)}) {
            d.tap(p);
            d.drag(p, p + Vec2(40, -60), 6);
        }
        d.wait(5);
        EXPECT_EQ(d.sceneName(), name);
        // The warnings show that the art really was missing; without them the test could pass with
        // the sprites loaded.
        EXPECT_FALSE(d.events().warnings().empty());
    }
}
