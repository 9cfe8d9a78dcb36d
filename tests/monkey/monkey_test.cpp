// The monkey itself: its stream replays exactly, its checks catch what they are there to catch,
// and its walks reach every scene the routes name.
#include "automation/monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/core/log.h"
#include "game/checkup/xray.h"
#include "game/frontend/last_scene.h"
#include "game/frontend/main_scene.h"
#include "game/frontend/selection.h"
#include "game/shell/progress.h"
#include "game/shell/routes.h"
#include "game/storylines/kidney/operation1.h"

using namespace tdm;
using namespace tdm::headless;

namespace {

struct Trace {
    MonkeyReport report;
    std::vector<std::string> events;
};

// Each call starts its own driver and walks to the scene again, so two calls share no driver. The
// scene must be one that findStop knows, since its result is used without a check.
Trace runIn(const std::string& scene, uint64_t seed, int events) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    walkToScene(d, *findStop(scene));
    Trace t;
    MonkeyRun run;
    run.seed = seed;
    run.events = events;
    // Events are kept as their descriptions, so whole runs can be compared as lists of strings.
    run.onEvent = [&](int, const MonkeyEvent& e) { t.events.push_back(describe(e)); };
    t.report = releaseMonkey(d, run);
    return t;
}

TEST(Monkey, ASeedReplaysTheSameRunAndAnotherSeedDoesNot) {
    Trace a = runIn("Selection", 11, 300), b = runIn("Selection", 11, 300);
    Trace c = runIn("Selection", 12, 300);
    ASSERT_FALSE(a.report.violation) << a.report.violation->what;
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.report.sceneChanges, b.report.sceneChanges);
    // There is no tolerance here: the same events have to add up to exactly the same simulated
    // time.
    EXPECT_EQ(a.report.simulatedSeconds, b.report.simulatedSeconds);
    EXPECT_NE(a.events, c.events);
    // Every kind of event turns up in a few hundred.
    for (const char* kind : {"tap ", "drag ", "path of ", " fingers at ", "back key",
                             "background for ", "new surface ", "wait "}) {
        bool seen = false;
        // The text is searched for anywhere in the description, because some kinds, such as the
        // one with several fingers, have other text in front.
        for (const std::string& e : a.events) seen = seen || e.find(kind) != std::string::npos;
        EXPECT_TRUE(seen) << kind;
    }
}

TEST(Monkey, StreamsDifferFromSceneToSceneForOneSeed) {
    // The scene name goes into the seed, so one seed given on the command line does not send the
    // same gestures into each scene.
    EXPECT_NE(streamSeed(1, "Selection"), streamSeed(1, "MainScene"));
    EXPECT_EQ(streamSeed(1, "Selection"), streamSeed(1, "Selection"));
}

// Each case breaks one invariant in a game that has just started on its title scene.
TEST(MonkeyWatch, CatchesEachBrokenInvariant) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* expected;  // part of the complaint; empty when all is well
    };
    // The cases with an empty text are the counterparts that must pass: a real route next to a
    // jump that is none, a missing image next to another warning, a scene's own loop next to loops
    // that do not belong. They show that the watch does not simply complain about everything.
    const Case cases[] = {
        {"a route", [] { tandrimo::routes::mainToSelection(); }, ""},
        {"no route", [] { Director::instance().replaceScene(tandrimo::LastScene::scene()); },
         "MainScene -> LastScene is not a route"},
        {"the wrong fade",
         [] { Director::instance().replaceScene(tandrimo::Selection::scene(), 0.5f); }, "faded"},
        {"missing art", [] { log::warn("missing image: a.png"); }, ""},
        {"another warning", [] { log::warn("CheckUpScene: no patient chosen"); },
         "warning: CheckUpScene"},
        {"abc", [] { tandrimo::abc = 2; }, "abc = 2"},
        {"patient", [] { tandrimo::Selection::charSelected = 5; }, "charSelected = 5"},
        {"stitch point", [] { tandrimo::stichingpointindex = 10; }, "stichingpointindex"},
        {"handle", [] { tandrimo::rubsound = -1; }, "rubsound"},
        {"x-ray window",
         [] {
             tandrimo::Xray::point = {60, 700};
         },
         "Xray::point"},
        {"a loop left from a scene before",
         [] {
             // The loop starts first and Operation1 is set up second, so the sound is older than
             // the newest scene set-up, which is what the watch looks for.
             audio().playEffect("sounds/a.wav", true);
             // A scene set up after it, one whose set-up leaves the effects alone.
             tandrimo::Operation1::create();
         },
         "from a scene before"},
        {"a loop once the next scene has silenced everything",
         [] {
             // The order matters: the route already runs Selection's set-up, which stops the
             // effects, and the loop starts after that. The other way round, the set-up would have
             // silenced the loop.
             tandrimo::routes::mainToSelection();
             audio().playEffect("sounds/a.wav", true);
         },
         "after Selection's set-up had stopped every effect"},
        {"a loop of the scene's own", [] { audio().playEffect("sounds/a.wav", true); }, ""},
        {"two layers",
         [] {
             // Named after its first layer: a route, so only the second layer is wrong.
             auto scene = Scene::create();
             scene->addChild(tandrimo::Selection::create(), 0);
             scene->addChild(tandrimo::MainScene::create(), 0);
             Director::instance().replaceScene(scene);
         },
         "2 scene layers"},
    };
    for (const Case& c : cases) {
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        d.bootGame();
        d.step();
        // Warnings from the start of the game are dropped, so the watch judges only what the case
        // does. The watch is made before breakIt, while the game is still in order.
        d.events().clear();
        MonkeyWatch watch(d, "MainScene");
        c.breakIt();
        // A scene that was asked for needs frames to come in before the check can see it.
        d.step(2);
        auto problem = watch.check();
        if (*c.expected == '\0') {
            EXPECT_FALSE(problem) << c.name << ": " << *problem;
        } else {
            // This must be an ASSERT: the next line reads the problem, which is not there when the
            // watch found nothing.
            ASSERT_TRUE(problem) << c.name;
            EXPECT_NE(problem->find(c.expected), std::string::npos) << c.name << ": " << *problem;
        }
    }
}

TEST(MonkeyWatch, APatientOnceChosenStaysChosen) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.step();
    d.events().clear();
    MonkeyWatch watch(d, "MainScene");
    tandrimo::Selection::charSelected = 3;
    // Choosing a patient is fine by itself. This check is also where the watch sees the 3; without
    // it, the 0 below would look like a patient never chosen.
    EXPECT_FALSE(watch.check());
    tandrimo::Selection::charSelected = 0;
    auto problem = watch.check();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("back to 0"), std::string::npos) << *problem;
}

TEST(Monkey, StopsAtTheEventThatBrokeSomethingAndSaysWhich) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    walkToScene(d, *findStop("MainScene"));
    MonkeyRun run;
    run.events = 50;
    std::string fifth;
    run.onEvent = [&](int i, const MonkeyEvent& e) {
        // The damage is done from inside the hook for event 5, so the check that follows that same
        // event has to find it.
        if (i == 5) {
            tandrimo::abc = 7;
            fifth = describe(e);
        }
    };
    MonkeyReport r = releaseMonkey(d, run);
    ASSERT_TRUE(r.violation);
    EXPECT_EQ(r.violation->event, 5);
    // The count and the event number are both 5, so events are numbered from 1 and none is sent
    // after the broken one. Numbered from 0, the count would be 6.
    EXPECT_EQ(r.events, 5);
    EXPECT_EQ(r.violation->sent, fifth);
    EXPECT_NE(r.violation->what.find("abc = 7"), std::string::npos) << r.violation->what;
}

TEST(Monkey, TheWalksReachEveryScene) {
    // --all releases the monkey wherever the walks get; a scene that no walk reaches would never
    // be tried.
    std::set<std::string> reached;
    for (const SceneStop& s : scenesToVisit()) reached.insert(s.scene);
    // Both ends of a route are looked up, so a scene that is only entered or only left is covered
    // too.
    for (const tandrimo::routes::Route& r : tandrimo::routes::table()) {
        EXPECT_TRUE(reached.count(std::string(r.from))) << r.from;
        EXPECT_TRUE(reached.count(std::string(r.to))) << r.to;
    }
}

TEST(Monkey, WalksStopInTheSceneAsked) {
    for (const char* scene : {"CheckUpScene", "TargetShowScene", "LastScene"}) {
        auto stop = findStop(scene);
        ASSERT_TRUE(stop) << scene;
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        walkToScene(d, *stop);
        EXPECT_EQ(d.sceneName(), scene);
        // A walk has to wait for the fade to end, or the monkey's first events would fall into the
        // transition.
        EXPECT_FALSE(d.inTransition());
    }
    // An unknown name gives an empty result, not some default scene.
    EXPECT_FALSE(findStop("NoSuchScene"));
}

}  // namespace

namespace {

// Plays the patient's walk on a driver of its own just to learn the step names, then picks the
// scene by its place in that walk. The place matters because a scene can come up in the walks of
// several patients. An index past the end throws.
std::vector<std::string> stepsOfScene(const SceneStop& stop) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    return stepsAlong(d, stop.patient).at(stop.index);
}

// Steps are counted from 1, as 0 stands for the start of the scene: in a list of a, b, c the name
// b gives 2. A repeated name gives its first place. A missing name fails the test and gives one
// more than the number of steps, which no walk reaches.
size_t stepNamed(const std::vector<std::string>& steps, const std::string& name) {
    auto at = std::find(steps.begin(), steps.end(), name);
    EXPECT_NE(at, steps.end()) << name;
    return static_cast<size_t>(at - steps.begin()) + 1;
}

TEST(MonkeyDeep, AWalkStopsAfterTheStepAskedWithTheSceneInTheStateItLeft) {
    SceneStop checkUp = *findStop("CheckUpScene");
    std::vector<std::string> steps = stepsOfScene(checkUp);
    struct Case {
        const char* scene;
        const char* step;
        std::function<void(Driver&)> expect;
    };
    const Case cases[] = {
        {"CheckUpScene", "xrayMachine",
         [](Driver& d) {
             // The machine is up and waits for its handle; the next button has not come.
             EXPECT_NE(tandrimo::Xray::xray, nullptr);
             EXPECT_FALSE(d.findOne("selection/next.png")->isVisible());
         }},
        {"StichScene", "stitch",
         [](Driver& d) {
             // Between two stitches the finger was lifted: the machine is out and waits.
             EXPECT_TRUE(walkthrough::shown(
                 d.findOne("heartshowscene/stiches/stichingmachine/base-peice.png")));
         }},
    };
    for (const Case& c : cases) {
        SceneStop stop = *findStop(c.scene);
        // Learning the names costs a whole walk, so the list already made for CheckUpScene is used
        // again.
        std::vector<std::string> names = c.scene == checkUp.scene ? steps : stepsOfScene(stop);
        // The number says where to stop and the name says what should be there, so the walk can
        // notice when the steps have shifted.
        stop.step = static_cast<int>(stepNamed(names, c.step));
        stop.stepName = c.step;
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        walkToScene(d, stop);
        EXPECT_EQ(d.sceneName(), c.scene);
        // The state is checked before the monkey is let go, because its events would change it.
        c.expect(d);
        // The monkey goes on from there, and the run replays.
        MonkeyRun run;
        run.step = stop.step;
        run.events = 100;
        MonkeyReport r = releaseMonkey(d, run);
        EXPECT_FALSE(r.violation) << c.scene << ": " << r.violation->what;
    }
}

TEST(MonkeyDeep, AStepBeyondTheWalkOrRenamedIsReportedNotGuessed) {
    SceneStop stop = *findStop("KidneyScene");
    size_t count = stepsOfScene(stop).size();
    // One past the end: in a scene of 12 steps this asks for the 13th.
    stop.step = static_cast<int>(count) + 1;
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    EXPECT_THROW(walkToScene(d, stop), walkthrough::Stuck);

    // Step 1 exists, so this time only the name can be the reason for the throw. A second driver
    // is used because the first was left wherever its walk broke off.
    stop.step = 1;
    stop.stepName = "noSuchStep";
    Driver again({.assets = TANDRIMO_DEFAULT_ASSETS});
    EXPECT_THROW(walkToScene(again, stop), walkthrough::Stuck);
}

TEST(MonkeyDeep, EverySeedReleasesSomeMonkeyDuringTheXray) {
    // Spread along the walk, the deep points of any seed reach the X-ray, which a monkey let go
    // at the room's start never does.
    SceneStop stop = *findStop("CheckUpScene");
    std::vector<std::string> steps = stepsOfScene(stop);
    // The X-ray is taken as the steps from xrayMachine to xrayScanning, both included. If these
    // were steps 4 and 6, a deep point at 4, 5 or 6 would count.
    const size_t machine = stepNamed(steps, "xrayMachine"),
                 scanning = stepNamed(steps, "xrayScanning");
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        std::vector<int> deep = deepSteps(seed, stop, steps.size(), 5);
        ASSERT_EQ(deep.size(), 5u);
        // In a sorted list equal values are neighbours, so the two checks together mean that no
        // step is picked twice. Being sorted also lets the first and last values stand for the
        // range of the whole list.
        EXPECT_TRUE(std::is_sorted(deep.begin(), deep.end()) &&
                    std::adjacent_find(deep.begin(), deep.end()) == deep.end());
        EXPECT_GE(deep.front(), 1);
        EXPECT_LE(deep.back(), static_cast<int>(steps.size()));
        bool xray = std::any_of(deep.begin(), deep.end(), [&](int k) {
            return static_cast<size_t>(k) >= machine && static_cast<size_t>(k) <= scanning;
        });
        EXPECT_TRUE(xray) << "seed " << seed;
    }
    EXPECT_NE(deepSteps(1, stop, steps.size(), 1), deepSteps(3, stop, steps.size(), 1));
    // A scene with fewer steps than points asked for gives each step once, here 2 and not 5, and a
    // scene without steps gives none.
    EXPECT_EQ(deepSteps(1, stop, 2, 5).size(), 2u);
    EXPECT_TRUE(deepSteps(1, stop, 0, 5).empty());
    // A deep point's stream is its own; the start's is the one old replay lines name.
    EXPECT_NE(streamSeed(1, "CheckUpScene", 4), streamSeed(1, "CheckUpScene"));
    // Step 0 means the start of the scene and must give the same seed as leaving the step out.
    EXPECT_EQ(streamSeed(1, "CheckUpScene", 0), streamSeed(1, "CheckUpScene"));
}

}  // namespace
