// The hand-overs between scenes and the back key of every scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "engine/engine.h"
#include "game/checkup/check_up_scene.h"
#include "game/frontend/last_scene.h"
#include "game/frontend/main_scene.h"
#include "game/frontend/selection.h"
#include "game/shell/routes.h"
#include "game/storylines/bone/operation_scene.h"
#include "game/storylines/bone/surgery_scene.h"
#include "game/storylines/hand/close_wound_scene.h"
#include "game/storylines/hand/dirt_scene.h"
#include "game/storylines/hand/hand_open_scene.h"
#include "game/storylines/hand/surgery_scene2.h"
#include "game/storylines/kidney/hammer_mini_game.h"
#include "game/storylines/kidney/kidney_scene.h"
#include "game/storylines/kidney/operation.h"
#include "game/storylines/kidney/operation1.h"
#include "game/storylines/kidney/operation2.h"
#include "game/storylines/kidney/operation3.h"
#include "game/storylines/kidney/stich_scene.h"
#include "game/storylines/tummy/flappy_game.h"
#include "game/storylines/tummy/germs_layer.h"
#include "game/storylines/tummy/hammer_game.h"
#include "game/storylines/tummy/stiching_scene.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "game/storylines/tummy/tummy_operation_scene.h"
#include "platform/headless/driver.h"

using namespace tdm;
using namespace tandrimo;
using tdm::headless::Driver;
using tdm::headless::Event;

namespace {

// Null when no scene was started. The pointer goes into the driver's own log, so read it before
// the log is cleared or grows.
const Event* lastSceneStart(Driver& d) {
    const Event* last = nullptr;
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Scene) last = &e;
    return last;
}

// True means still open: the flags stand for the hammer game, the germs layer and the flappy game,
// in this order. They are statics and outlast a Driver, so a case that depends on them sets all
// three.
void setMiniGamesOpen(bool one, bool two, bool three) {
    TargetShowScene::flagtarget1 = one;
    TargetShowScene::flagtarget2 = two;
    TargetShowScene::flagtarget3 = three;
}

}  // namespace

TEST(ShellRouting, EveryHandOverStartsItsSceneWithItsTransition) {
    struct Case {
        const char* route;
        std::function<void()> go;
        // Only looked up in routes::table(): every route here is started from an empty scene, not
        // from this one.
        const char* from;
        const char* to;
        float fade;
        // Called for every row, so it needs a callable default; an empty std::function would
        // throw.
        std::function<void()> before = [] {};
    };
    // Both helpers return a function to run later, so the values are captured by copy: the
    // parameters are gone by then.
    auto patient = [](int n) { return [n] { Selection::charSelected = n; }; };
    auto open = [](bool a, bool b, bool c) { return [=] { setMiniGamesOpen(a, b, c); }; };
    // A route that can end in two places has a row for each: hammerGameSkip goes back to
    // TargetShowScene with a fade of 0 while a game is open, and on to StichingScene with a fade
    // of 1 once none is. On the way into a mini game its own flag is already false and the other
    // two are true.
    const Case cases[] = {
        {"mainToSelection", routes::mainToSelection, "MainScene", "Selection", 0},
        {"selectionToCheckUp", routes::selectionToCheckUp, "Selection", "CheckUpScene", 0,
         patient(2)},
        {"checkUpToSelection", routes::checkUpToSelection, "CheckUpScene", "Selection", 0},
        {"checkUpToStoryline 1", [] { routes::checkUpToStoryline(1); }, "CheckUpScene",
         "OperationScene", 0, patient(1)},
        {"checkUpToStoryline 2", [] { routes::checkUpToStoryline(2); }, "CheckUpScene", "DirtScene",
         0, patient(2)},
        {"checkUpToStoryline 3", [] { routes::checkUpToStoryline(3); }, "CheckUpScene",
         "KidneyScene", 0, patient(3)},
        {"checkUpToStoryline 4", [] { routes::checkUpToStoryline(4); }, "CheckUpScene",
         "TummyOperationScene", 0, patient(4)},
        {"operationToSurgery", routes::operationToSurgery, "OperationScene", "SurgeryScene", 0},
        {"surgeryToLast", routes::surgeryToLast, "SurgeryScene", "LastScene", 0, patient(1)},
        {"dirtToHandOpen", routes::dirtToHandOpen, "DirtScene", "HandOpenScene", 0.5f},
        {"handOpenToSurgery2", routes::handOpenToSurgery2, "HandOpenScene", "SurgeryScene2", 0.5f},
        {"surgery2ToCloseWound", routes::surgery2ToCloseWound, "SurgeryScene2", "closeWoundScene",
         0},
        {"closeWoundToLast", routes::closeWoundToLast, "closeWoundScene", "LastScene", 0,
         patient(2)},
        {"kidneyToOperation", routes::kidneyToOperation, "KidneyScene", "Operation", 1},
        {"operationToOperation1", routes::operationToOperation1, "Operation", "Operation1", 1},
        {"operation1ToHammerMiniGame", routes::operation1ToHammerMiniGame, "Operation1",
         "HammerMiniGame", 0.5f},
        {"hammerMiniGameToOperation2", routes::hammerMiniGameToOperation2, "HammerMiniGame",
         "Operation2", 1},
        {"operation2ToOperation3", routes::operation2ToOperation3, "Operation2", "Operation3", 1},
        {"operation3ToStich", routes::operation3ToStich, "Operation3", "StichScene", 1},
        {"stichToLast", routes::stichToLast, "StichScene", "LastScene", 1, patient(3)},
        {"tummyToTargetShow", routes::tummyToTargetShow, "TummyOperationScene", "TargetShowScene",
         0.5f},
        {"targetShowToHammerGame", routes::targetShowToHammerGame, "TargetShowScene", "HammerGame",
         1, open(false, true, true)},
        {"targetShowToGermsLayer", routes::targetShowToGermsLayer, "TargetShowScene", "GermsLayer",
         1, open(true, false, true)},
        {"targetShowToFlappy", routes::targetShowToFlappy, "TargetShowScene", "FlappyGame", 1,
         open(true, true, false)},
        {"hammerGameAgain", routes::hammerGameAgain, "HammerGame", "HammerGame", 0},
        {"hammerGameSkip, one open", routes::hammerGameSkip, "HammerGame", "TargetShowScene", 0,
         open(false, false, true)},
        {"hammerGameSkip, none open", routes::hammerGameSkip, "HammerGame", "StichingScene", 1,
         open(false, false, false)},
        {"germsLayerDone, one open", routes::germsLayerDone, "GermsLayer", "TargetShowScene", 1,
         open(true, false, false)},
        {"germsLayerDone, none open", routes::germsLayerDone, "GermsLayer", "StichingScene", 1,
         open(false, false, false)},
        {"flappyAgain", routes::flappyAgain, "FlappyGame", "FlappyGame", 0.5f},
        {"flappySkip, one open", routes::flappySkip, "FlappyGame", "TargetShowScene", 0.5f,
         open(false, true, false)},
        {"flappySkip, none open", routes::flappySkip, "FlappyGame", "StichingScene", 1,
         open(false, false, false)},
        {"stichingToLast", routes::stichingToLast, "StichingScene", "LastScene", 3, patient(4)},
        {"lastToSelection", routes::lastToSelection, "LastScene", "Selection", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        d.bootScene(Scene::create());
        // Set after the boot and right before the route, since the route or the scene it starts
        // may read the patient or the flags.
        c.before();
        d.events().clear();
        c.go();
        d.step();
        const Event* start = lastSceneStart(d);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->name, c.to);
        EXPECT_FLOAT_EQ(start->fade, c.fade);
        // lastSceneStart() would hide an extra scene started on the way, so the number is checked
        // too.
        EXPECT_EQ(d.events().count(Event::Kind::Scene), 1u);

        // The table that the rest of the game checks scene changes against says the same.
        bool listed = false;
        // The fades are compared exactly, which works because 0, 0.5, 1 and 3 have exact float
        // values. All three fields must match in the same row, so a pair listed with another fade
        // does not count.
        for (const routes::Route& r : routes::table())
            listed |= r.from == c.from && r.to == c.to && r.fade == c.fade;
        EXPECT_TRUE(listed) << c.from << " -> " << c.to << " is not in routes::table()";
    }
}

TEST(ShellRouting, TheNextButtonGoesNowhereBeforeAPatientIsChosen) {
    // Patients run from 1 to 4: 0 and 5 are the neighbours just outside, -1 a value below zero.
    for (int patient : {0, 5, -1}) {
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        d.bootScene(Scene::create());
        // Cleared after the boot, so that only a start caused by the route can be counted.
        d.events().clear();
        routes::checkUpToStoryline(patient);
        // Gives a scene change, had one been asked for, the frame it takes to happen.
        d.step();
        EXPECT_EQ(d.events().count(Event::Kind::Scene), 0u) << patient;
    }
}

TEST(ShellRouting, TheBackKeyAsksForTheExitDialogOnlyWhereItShould) {
    struct Case {
        const char* name;
        // The scene's factory, not a scene: it has to run after the Driver is up and the patient
        // is chosen.
        std::function<RefPtr<Scene>()> scene;
        bool exitDialog;
    };
    // Mind the names that look alike: OperationScene and Operation2 ask for the dialog, Operation,
    // Operation1 and Operation3 do not; StichScene does, StichingScene does not. `name` must be
    // spelled as sceneName() and routes::table() spell it, since it is compared with both.
    const Case cases[] = {
        {"MainScene", MainScene::scene, true},
        {"CheckUpScene", CheckUpScene::scene, true},
        {"OperationScene", OperationScene::scene, true},
        {"SurgeryScene", SurgeryScene::scene, true},
        {"DirtScene", DirtScene::scene, true},
        {"HandOpenScene", HandOpenScene::scene, true},
        {"SurgeryScene2", SurgeryScene2::scene, true},
        {"closeWoundScene", closeWoundScene::scene, true},
        {"KidneyScene", KidneyScene::scene, true},
        {"HammerMiniGame", HammerMiniGame::scene, true},
        {"Operation2", Operation2::scene, true},
        {"StichScene", StichScene::scene, true},
        {"TummyOperationScene", TummyOperationScene::scene, true},
        {"TargetShowScene", TargetShowScene::scene, true},
        {"HammerGame", HammerGame::scene, true},
        {"GermsLayer", GermsLayer::scene, true},
        {"FlappyGame", FlappyGame::scene, true},
        {"Selection", Selection::scene, false},
        {"LastScene", LastScene::scene, false},
        {"Operation", Operation::scene, false},
        {"Operation1", Operation1::scene, false},
        {"Operation3", Operation3::scene, false},
        {"StichingScene", StichingScene::scene, false},
    };
    // A scene added to the routes is added here too, with the back key it should have.
    for (const routes::Route& r : routes::table())
        for (std::string_view name : {r.from, r.to})
            EXPECT_TRUE(std::ranges::any_of(cases, [&](const Case& c) { return c.name == name; }))
                << name << " is routed but its back key is not checked here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        Selection::charSelected = 1;  // scenes after the selection may read the patient
        d.bootScene(c.scene());
        d.step();
        // Also shows that the row pairs its name with the right factory. A failed ASSERT ends the
        // whole test, so the rows after it are not tried.
        ASSERT_EQ(d.sceneName(), c.name);
        // Whatever the scene logged while starting is dropped, so the calls below come from the
        // back key and the step after it.
        d.events().clear();
        d.back();
        d.step();
        auto calls = d.events().hostCalls();
        if (c.exitDialog) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0]->name, "showExitDialog");
            // The host's Java class with slashes, as JNI writes it; the signature checked next,
            // ()V, means no arguments and no return value, which fits the empty `arg`.
            EXPECT_EQ(calls[0]->path, "com/quinfell/tandrimo/Tandrimo");
            EXPECT_EQ(calls[0]->op, "()V");
            EXPECT_FALSE(calls[0]->arg.has_value());
        } else {
            EXPECT_TRUE(calls.empty());
        }
        // The dialog is the host's: the game itself goes on either way.
        EXPECT_EQ(d.sceneName(), c.name);
        EXPECT_EQ(d.events().count(Event::Kind::Scene), 0u);
    }
}

TEST(ShellRouting, AHostWithoutTheExitDialogLeavesTheGameRunning) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    // Taken away before the game boots, so the first back key already meets a host without it.
    d.host().removeMethod("showExitDialog");
    d.bootGame();
    d.step();
    d.back();
    d.wait(0.5);
    auto calls = d.events().hostCalls("showExitDialog");
    ASSERT_EQ(calls.size(), 1u);
    // The attempt is logged even though the method is absent; `found` tells it from a call that
    // reached the host.
    EXPECT_FALSE(calls[0]->found);
    EXPECT_EQ(d.sceneName(), "MainScene");
    // Still playable: the play button works.
    d.tap({0.220833f * 640, 0.180168f * 960});
    EXPECT_EQ(d.sceneName(), "Selection");
}
