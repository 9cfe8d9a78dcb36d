// The monkey: a pseudo-random but repeatable stream of what players and hosts do to a game (taps,
// drags, long paths, two and three fingers at once, the back key, going to the background and
// back, a new drawing surface, waits), sent through the driver, with the game's invariants
// checked after every event.
//
//   Driver d({.assets = dir});
//   walkToScene(d, scenesToVisit().front());        // or d.bootGame()
//   MonkeyReport r = releaseMonkey(d, {.seed = 7, .events = 2000});
//   if (r.violation) ... r.violation->event, r.violation->what
//
// The stream comes from the monkey's own generator, never from the game's lrand48: the same seed
// in the same game state gives the same events, and the monkey does not change what the game
// draws. Some touches aim at nodes the scene shows (buttons and tools are small; touches spread
// over the whole screen would seldom hit one), so the stream depends on the scene too; a driver
// is a fresh process and the walks are exact, so `--scene NAME --seed S` replays a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/driver.h"

namespace tdm::headless {

// splitmix64: tiny, and the same numbers on every machine and standard library.
class MonkeyRandom {
public:
    explicit MonkeyRandom(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Whole numbers in [lo, hi]; reals in [lo, hi).
    int between(int lo, int hi);
    float real(float lo, float hi);
    bool chance(double p);

private:
    uint64_t state_;
};

// One event of the stream, as data: it can be printed, and sent again.
struct MonkeyEvent {
    enum class Kind { Tap, Drag, Path, Fingers, Back, Pause, Surface, Wait };
    Kind kind = Kind::Wait;
    // Tap: the point. Drag: from and to. Path: every point. Fingers: each finger's start, then
    // each finger's position after every move, finger by finger.
    std::vector<Vec2> points;
    int frames = 0;             // tap: frames held down; drag: steps; fingers: moves
    int fingers = 0;            // fingers: 2 or 3
    bool together = true;       // fingers: lifted in one event, or one after another
    double seconds = 0;         // wait; pause: time spent in the background
    int width = 0, height = 0;  // surface
};

// "tap (312, 104) held 3 frames", "wait 1.25 s", ...
std::string describe(const MonkeyEvent& event);

// Makes the stream. `next` looks at the running scene to aim some touches at what it shows.
class Monkey {
public:
    explicit Monkey(uint64_t seed) : random_(seed) {}
    MonkeyEvent next(const Driver& d);

private:
    Vec2 anywhere();
    Vec2 aimed(const Driver& d);
    Vec2 somewhere(const Driver& d);
    MonkeyRandom random_;
};

// Sends one event through the driver.
void send(Driver& d, const MonkeyEvent& event);

// Which warnings a run may log. Missing art is a fact of a placeholder pack; anything else (a
// route refused, a scene complaining about its state) is a fault.
bool isMissingAssetWarning(std::string_view message);
// Broken packs (empty, cut short, the wrong kind of file) also give "bad ..." warnings.
bool isAssetWarning(std::string_view message);

// The checks made after every event, on what the driver recorded since the last check (the
// watch takes those events out of the driver's log).
class LoopAudit;

class MonkeyWatch {
public:
    using WarningRule = std::function<bool(std::string_view message)>;
    // `scene` runs now; the changes are checked from it on. While the watch lives, the game's
    // sounds pass through it on their way to the driver's audio, so it knows who started them.
    MonkeyWatch(Driver& d, std::string scene, WarningRule allowed = isMissingAssetWarning);
    ~MonkeyWatch();
    MonkeyWatch(const MonkeyWatch&) = delete;
    MonkeyWatch& operator=(const MonkeyWatch&) = delete;

    // What is wrong now, or nothing.
    std::optional<std::string> check();

    bool allows(std::string_view warning) const { return allowed_(warning); }
    const std::string& scene() const { return scene_; }
    int sceneChanges() const { return changes_; }

private:
    std::optional<std::string> checkEvents();
    std::optional<std::string> checkStage() const;
    std::optional<std::string> checkFlags();
    // Once a scene runs alone: no looped effect started by a scene before it still plays, and
    // none started after its set-up had stopped every effect.
    std::optional<std::string> checkLoops() const;

    Driver& d_;
    std::unique_ptr<LoopAudit> loops_;
    std::string scene_;
    WarningRule allowed_;
    int changes_ = 0;
    bool patientChosen_ = false;
};

struct MonkeyRun {
    // Mixed with the name of the scene the monkey is released in (streamSeed), so that one seed
    // gives each scene a stream of its own and still replays with --scene NAME --seed S.
    uint64_t seed = 1;
    // The step of the scene's walk it is released after (SceneStop::step), mixed in too: a deep
    // release point gets a stream of its own.
    int step = 0;
    int events = 1000;
    MonkeyWatch::WarningRule allowed = isMissingAssetWarning;
    // Called before each event is sent (1-based index), e.g. to print a trace or to note where a
    // crash happened.
    std::function<void(int index, const MonkeyEvent& event)> onEvent;
};

struct MonkeyViolation {
    int event = 0;      // 1-based: the event after which the check failed; 0 for the walk there
    std::string scene;  // the scene running when it failed
    std::string what;
    std::string sent;  // the event, described
};

struct MonkeyReport {
    std::string scene;  // where the monkey was released
    int events = 0;     // events sent
    int sceneChanges = 0;
    double simulatedSeconds = 0;
    std::size_t peakResidentBytes = 0;
    std::optional<MonkeyViolation> violation;
};

uint64_t streamSeed(uint64_t seed, std::string_view scene, int step = 0);

// Releases a monkey in the scene running now and stops at the first violation. An exception out
// of the game counts as one.
MonkeyReport releaseMonkey(Driver& d, const MonkeyRun& run);

// --- reaching scenes ---------------------------------------------------------------------------

// A scene the walkthroughs reach, with the first play-through that reaches it, and how far into
// the scene's own walk the monkey is let go.
struct SceneStop {
    std::string scene;
    int patient = 0;
    std::size_t index = 0;  // its place in walkthrough::playThrough(patient)
    // 0: as the scene starts. K: once the scene's walk has told its step listener of K steps
    // (whole steps and points inside them, walkthrough::midStep), so the monkey meets the scene
    // as a child does after a while of play: the X-ray running, a game half played, between
    // stitches.
    int step = 0;
    std::string stepName;  // what the walk had just done there; empty at the start
};

// Every scene the play-throughs of patients 1 to 4 reach, once each, in the order they first
// come. A storyline without a walk yet adds nothing.
std::vector<SceneStop> scenesToVisit();
// The stop for one scene, or nothing when no walk reaches it.
std::optional<SceneStop> findStop(std::string_view scene);

// Boots the game and plays `stop`'s play-through until its scene runs (no transition under way)
// and on through its walk to `stop.step`; a finger the walk has down there is lifted. Throws
// walkthrough::Stuck when a walk does not get there, or the scene's walk has fewer steps.
void walkToScene(Driver& d, const SceneStop& stop);

// Boots the game and plays `patient`'s whole play-through, noting the steps the walk of each of
// its scenes tells (one list per scene of walkthrough::playThrough(patient)).
std::vector<std::vector<std::string>> stepsAlong(Driver& d, int patient);
// The steps, each 1 to `count`, at which monkeys with this seed are released in `stop`'s scene:
// `points` of them (fewer when the walk has fewer steps), one from each stretch of the walk, so
// that the early steps do not take every release.
std::vector<int> deepSteps(uint64_t seed, const SceneStop& stop, std::size_t count, int points);

// The resident set size of this process, in bytes (0 where it cannot be read).
std::size_t residentBytes();

}  // namespace tdm::headless
