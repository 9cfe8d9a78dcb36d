/*
 * Feeds random but repeatable input to a running game and checks after each event that the game
 * still keeps its rules. walkToScene brings a driver to a release point by playing a scripted
 * walk, and releaseMonkey takes over from there. Monkey makes events from seeded numbers and the
 * boxes on show, send turns them into driver calls, and MonkeyWatch judges the event log, the
 * stage, the looped effects and the progress flags. While a watch lives it replaces the global
 * audio engine with its own wrapper. The first problem ends the run, and its event number is
 * enough to replay it.
 */
#include "automation/monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "automation/walkthroughs/walkthrough.h"
#include "game/shell/progress.h"
#include "game/shell/routes.h"
#include "game/shell/scene_frame.h"

namespace tdm::headless {

// --- the generator -------------------------------------------------------------------------------

uint64_t MonkeyRandom::next() {
    // This is the SplitMix64 generator. The state moves by a fixed odd step, so it passes through
    // all 64-bit values before repeating, and the lines below scramble a copy of it. The
    // arithmetic is unsigned, so wrapping round is well defined.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends are included. When hi is not above lo, lo comes back without a number being drawn, so
// such a call leaves the rest of the stream where it was.
int MonkeyRandom::between(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widening to 64 bits first keeps the subtraction from overflowing for far-apart ends.
    // between(0, 99) gets a span of 100.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

float MonkeyRandom::real(float lo, float hi) {
    // 24 bits: every value exactly representable as a float.
    float unit = static_cast<float>(next() >> 40) / static_cast<float>(1 << 24);
    // unit is at least 0 and below 1. With unit at 0.5, real(-12, 652) gives -12 + 664 * 0.5 =
    // 320.
    return lo + (hi - lo) * unit;
}

// The top 53 bits divided by 2^53 give a double from 0 up to but not including 1. So p = 0 is
// never true and p = 1 always is.
bool MonkeyRandom::chance(double p) {
    return static_cast<double>(next() >> 11) / 9007199254740992.0 < p;
}

// --- the events ----------------------------------------------------------------------------------

namespace {

constexpr float kW = 640, kH = 960;
// Touches may land a little off the screen, as a finger at the edge reports them.
constexpr float kMargin = 12;

// Rounded to a tenth for reading only; a replay makes its points again from the seed and does not
// parse this text.
std::string point(Vec2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return text;
}

// Keeps x within -12 to 652 and y within -12 to 972, the same area that Monkey::anywhere draws
// from.
Vec2 clampToScreen(Vec2 p) {
    return {std::clamp(p.x, -kMargin, kW + kMargin), std::clamp(p.y, -kMargin, kH + kMargin)};
}

// Only visible subtrees are walked, so whatever is collected is on show.
void collectTargets(const Node* node, std::vector<Rect>& out) {
    // A hidden child is skipped together with everything below it. A visible one that is off the
    // screen or too large is left out itself, but its children are still looked at, since they may
    // be within reach.
    for (const auto& child : node->children()) {
        if (!child->isVisible()) continue;
        Rect box = child->worldBoundingBox();
        // What a finger can reach: on the screen, and not a whole-screen backdrop or layer.
        float x0 = std::max(box.minX(), 0.0f), y0 = std::max(box.minY(), 0.0f);
        // The box is cut to the screen: one that runs from x = -20 to 50 is collected as 0 to 50.
        // A box with nothing left on the screen fails the test below.
        float x1 = std::min(box.maxX(), kW), y1 = std::min(box.maxY(), kH);
        // The limit is 491520 square units, measured on the whole box before cutting. A 640 by 700
        // panel (448000) counts as a target, a 640 by 800 one (512000) does not.
        bool small = box.size.width * box.size.height < 0.8f * kW * kH;
        if (x1 > x0 && y1 > y0 && small) out.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
        collectTargets(child.get(), out);
    }
}

}  // namespace

// One line of text for an event, used in the trace, the crash note and the violation report. Long
// gestures are shortened to their end points, so the text identifies an event but cannot rebuild
// it.
std::string describe(const MonkeyEvent& e) {
    char text[160];
    switch (e.kind) {
        case MonkeyEvent::Kind::Tap:
            std::snprintf(text, sizeof text, "tap %s held %d frame%s", point(e.points[0]).c_str(),
                          e.frames, e.frames == 1 ? "" : "s");
            return text;
        case MonkeyEvent::Kind::Drag:
            std::snprintf(text, sizeof text, "drag %s -> %s in %d steps",
                          point(e.points[0]).c_str(), point(e.points[1]).c_str(), e.frames);
            return text;
        case MonkeyEvent::Kind::Path:
            std::snprintf(text, sizeof text, "path of %zu points %s -> %s", e.points.size(),
                          point(e.points.front()).c_str(), point(e.points.back()).c_str());
            return text;
        case MonkeyEvent::Kind::Fingers: {
            std::string s = std::to_string(e.fingers) + " fingers at";
            // Only the first round of points is listed, that is, where each finger goes down. The
            // rounds for the moves follow it in the same vector.
            for (int i = 0; i < e.fingers; ++i) s += " " + point(e.points[static_cast<size_t>(i)]);
            s += ", " + std::to_string(e.frames) + " moves, lifted ";
            s += e.together ? "together" : "one by one";
            return s;
        }
        case MonkeyEvent::Kind::Back:
            return "back key";
        case MonkeyEvent::Kind::Pause:
            std::snprintf(text, sizeof text, "background for %.2f s", e.seconds);
            return text;
        case MonkeyEvent::Kind::Surface:
            std::snprintf(text, sizeof text, "new surface %dx%d", e.width, e.height);
            return text;
        case MonkeyEvent::Kind::Wait:
            std::snprintf(text, sizeof text, "wait %.2f s", e.seconds);
            return text;
    }
    return "?";
}

// The braces matter: a braced list is evaluated from left to right, so x always takes the first
// random number and y the second.
Vec2 Monkey::anywhere() {
    return {random_.real(-kMargin, kW + kMargin), random_.real(-kMargin, kH + kMargin)};
}

// Picks one collected box with equal chance and then a point inside it. Without a scene or a
// target it falls back to any point. How many numbers are drawn and what they mean depends on what
// is on show, so a replay needs the game to be in the same state as well as the same seed.
Vec2 Monkey::aimed(const Driver& d) {
    std::vector<Rect> targets;
    if (Scene* s = d.scene()) collectTargets(s, targets);
    if (targets.empty()) return anywhere();
    const Rect& r =
        targets[static_cast<size_t>(random_.between(0, static_cast<int>(targets.size()) - 1))];
    return {r.minX() + random_.real(0, 1) * r.size.width,
            r.minY() + random_.real(0, 1) * r.size.height};
}

// Half the points aim at something on show and half land blindly, so empty areas and the edges are
// tried too.
Vec2 Monkey::somewhere(const Driver& d) {
    return random_.chance(0.5) ? aimed(d) : anywhere();
}

// Builds the next event without sending it. Out of 100 rolls, 28 are taps, 18 drags, 8 paths, 8
// several fingers, 6 back keys, 4 pauses, 3 new surfaces and 25 waits. Changing a threshold, a
// range or the order of the draws changes what every existing seed plays, so older replay commands
// would no longer lead to the same event.
MonkeyEvent Monkey::next(const Driver& d) {
    using Kind = MonkeyEvent::Kind;
    MonkeyEvent e;
    int roll = random_.between(0, 99);
    if (roll < 28) {
        e.kind = Kind::Tap;
        e.points = {somewhere(d)};
        // Mostly quick taps; now and then a long press.
        e.frames = random_.chance(0.85) ? random_.between(1, 6) : random_.between(7, 150);
    } else if (roll < 46) {
        e.kind = Kind::Drag;
        e.points = {somewhere(d), somewhere(d)};
        e.frames = random_.between(1, 40);
    } else if (roll < 54) {
        e.kind = Kind::Path;
        int n = random_.between(20, 160);
        // The stride is fixed for the whole path and the heading turns by at most 0.6 radians
        // (about 34 degrees) per point, which gives a curving stroke and not a scribble. At the
        // edge clampToScreen holds the point back, so the stroke slides along the border.
        float stride = random_.real(2, 30);
        Vec2 p = somewhere(d);
        float heading = random_.real(0, 6.2831853f);
        e.points.push_back(p);
        for (int i = 1; i < n; ++i) {
            heading += random_.real(-0.6f, 0.6f);
            p = clampToScreen(p + Vec2(std::cos(heading), std::sin(heading)) * stride);
            e.points.push_back(p);
        }
    } else if (roll < 62) {
        e.kind = Kind::Fingers;
        e.fingers = random_.chance(0.35) ? 3 : 2;
        e.frames = random_.between(0, 30);
        e.together = random_.chance(0.5);
        // The points are stored in rounds of one per finger: first the starting places, then one
        // round for each move. Two fingers with 3 moves make 8 points. send and describe rely on
        // this layout.
        for (int f = 0; f < e.fingers; ++f) e.points.push_back(somewhere(d));
        for (int m = 0; m < e.frames; ++m) {
            for (int f = 0; f < e.fingers; ++f) {
                // Counting back by the number of fingers finds the same finger's place in the
                // round before. With two fingers and points 0 and 1 stored, finger 0 continues
                // from point 0, and after that push finger 1 continues from point 1.
                Vec2 last = e.points[e.points.size() - static_cast<size_t>(e.fingers)];
                e.points.push_back(
                    clampToScreen(last + Vec2(random_.real(-15, 15), random_.real(-15, 15))));
            }
        }
    } else if (roll < 68) {
        e.kind = Kind::Back;
    } else if (roll < 72) {
        e.kind = Kind::Pause;
        e.seconds = random_.real(0, 3);
    } else if (roll < 75) {
        e.kind = Kind::Surface;
        static constexpr int kSizes[][2] = {{640, 960}, {320, 480},   {768, 1024}, {1080, 1920},
                                            {480, 800}, {1536, 2048}, {960, 640},  {720, 1280}};
        // Four times in five the size comes from the table, otherwise it is any size from 1 to
        // 4096 a side, however odd its shape.
        if (random_.chance(0.8)) {
            // The range has to match the eight rows of the table; a row added there is not drawn
            // until the 7 grows with it.
            const auto& s = kSizes[random_.between(0, 7)];
            e.width = s[0];
            e.height = s[1];
        } else {
            e.width = random_.between(1, 4096);
            e.height = random_.between(1, 4096);
        }
    } else {
        e.kind = Kind::Wait;
        // Scenes time their steps in seconds: mostly short waits, a few long enough for a
        // whole timed step or a hand-over.
        int r = random_.between(0, 99);
        e.seconds = r < 70   ? random_.real(0.02f, 1)
                    : r < 95 ? random_.real(1, 5)
                             : random_.real(5, 20);
    }
    return e;
}

// Plays one event through the driver. Most kinds end with an extra frame, so the game has reacted
// to the last input before the watch checks it.
void send(Driver& d, const MonkeyEvent& e) {
    using Kind = MonkeyEvent::Kind;
    switch (e.kind) {
        case Kind::Tap:
            d.touch(TouchPhase::Began, e.points[0]);
            // The finger stays down for this many frames, which is what makes a tap quick or long.
            d.step(e.frames);
            d.touch(TouchPhase::Ended, e.points[0]);
            d.step();
            break;
        case Kind::Drag:
            d.drag(e.points[0], e.points[1], e.frames);
            break;
        case Kind::Path:
            d.path(e.points);
            break;
        case Kind::Fingers: {
            const auto n = static_cast<size_t>(e.fingers);
            std::vector<TouchInput> set(n);
            // Loads one round of points, starting at index first. A finger's id is its place in
            // the round, so it keeps the same id from touching down to lifting.
            auto place = [&](size_t first) {
                for (size_t f = 0; f < n; ++f) set[f] = {static_cast<int>(f), e.points[first + f]};
            };
            place(0);
            d.touches(TouchPhase::Began, set);
            d.step();
            for (int m = 1; m <= e.frames; ++m) {
                // Round 0 was the touch-down, so move m starts at m * n: with three fingers, move
                // 2 uses points 6 to 8.
                place(static_cast<size_t>(m) * n);
                d.touches(TouchPhase::Moved, set);
                d.step();
            }
            // Lifting together is one call with all the fingers. Otherwise each finger ends in a
            // call of its own with a frame after it, so the game runs with some fingers still
            // down. Both ways lift from the last round's places.
            if (e.together) {
                d.touches(TouchPhase::Ended, set);
            } else {
                for (const TouchInput& finger : set) {
                    d.touches(TouchPhase::Ended, std::span<const TouchInput>(&finger, 1));
                    d.step();
                }
            }
            d.step();
            break;
        }
        case Kind::Back:
            d.back();
            d.step();
            break;
        case Kind::Pause:
            d.pause();
            // The wait falls between pause and resume, so the time goes by while the game is in
            // the background.
            d.wait(e.seconds);
            d.resume();
            d.step();
            break;
        case Kind::Surface:
            d.surface(e.width, e.height);
            d.step();
            break;
        case Kind::Wait:
            d.wait(e.seconds);
            break;
    }
}

// --- the checks ----------------------------------------------------------------------------------

bool isMissingAssetWarning(std::string_view message) {
    // The match is on the start of the message, including the space. A driver warning worded
    // differently would count as a violation.
    return message.starts_with("missing ");
}

// The wider rule, for packs known to be damaged: it lets "bad " messages pass as well as "missing
// " ones.
bool isAssetWarning(std::string_view message) {
    return isMissingAssetWarning(message) || message.starts_with("bad ");
}

// --- who started which loop ----------------------------------------------------------------------

// Passes every call on to the driver's audio and notes, for each looped effect, the scene whose
// set-up came last when it started (scenes count their set-ups), and whether it started after a
// scene's set-up had stopped every effect, while the scene before was still on the stage.
class LoopAudit : public AudioEngine {
public:
    struct Loop {
        std::string path;
        int scene = 0;
        bool afterSilence = false;
    };
    // Only a reference is kept, so the wrapped engine must outlive the audit.
    explicit LoopAudit(AudioEngine& inner) : inner_(inner) {}

    // Music is passed on without a note; only looped effects are audited.
    void playBackgroundMusic(std::string_view path, bool loop) override {
        inner_.playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic() override { inner_.stopBackgroundMusic(); }
    void pauseBackgroundMusic() override { inner_.pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { inner_.resumeBackgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return inner_.isBackgroundMusicPlaying(); }
    unsigned playEffect(std::string_view path, bool loop) override {
        // The inner engine plays first, because its handle is the key under which the loop is
        // noted.
        unsigned id = inner_.playEffect(path, loop);
        if (loop) {
            const Director& director = Director::instance();
            const int scene = tandrimo::SceneBase::setUpsBegun();
            // All three conditions are needed to blame the scene that is leaving: no set-up is
            // running, the newest set-up has already stopped all effects, and the change to it is
            // not finished. Say set-up 7 silences everything and the old scene then starts a loop.
            // The loop is noted under 7 like one of the new scene's own, and only this flag tells
            // them apart.
            const bool oldSceneOn = director.hasPendingScene() || director.isInTransition();
            loops_[id] = {std::string(path), scene,
                          !tandrimo::SceneBase::settingUp() && silencedBy_ == scene && oldSceneOn};
        }
        return id;
    }
    void stopEffect(unsigned id) override {
        inner_.stopEffect(id);
        loops_.erase(id);
    }
    void stopAllEffects() override {
        inner_.stopAllEffects();
        loops_.clear();
        // Remembers which set-up did the silencing. A stop made outside a set-up clears the notes
        // but leaves this number alone.
        if (tandrimo::SceneBase::settingUp()) silencedBy_ = tandrimo::SceneBase::setUpsBegun();
    }
    void pauseAllEffects() override { inner_.pauseAllEffects(); }
    void resumeAllEffects() override { inner_.resumeAllEffects(); }
    void preloadEffect(std::string_view path) override { inner_.preloadEffect(path); }

    // Null means the audit has no note of the handle. The pointer refers into the map, so it is
    // good only until that entry is erased.
    const Loop* find(unsigned id) const {
        auto it = loops_.find(id);
        return it == loops_.end() ? nullptr : &it->second;
    }

private:
    AudioEngine& inner_;
    std::map<unsigned, Loop> loops_;
    // Minus one stands for no silencing seen yet, before any set-up count has been stored.
    int silencedBy_ = -1;
};

MonkeyWatch::MonkeyWatch(Driver& d, std::string scene, WarningRule allowed)
    : d_(d),
      loops_(std::make_unique<LoopAudit>(d.audio())),
      scene_(std::move(scene)),
      allowed_(std::move(allowed)) {
    // With no rule given, missing files are tolerated but every other warning is a violation.
    if (!allowed_) allowed_ = isMissingAssetWarning;
    // From here on the game's sounds pass through the audit on their way to the driver's engine.
    setAudioEngine(loops_.get());
}

// The driver's engine is put back before the members are destroyed; otherwise the global engine
// would point at a deleted audit.
MonkeyWatch::~MonkeyWatch() {
    setAudioEngine(&d_.audio());
}

// The order counts: checkEvents brings scene_ up to date from the log, and the stage and loop
// checks then compare against it or name it. The first problem found is the one reported.
std::optional<std::string> MonkeyWatch::check() {
    if (auto problem = checkEvents()) return problem;
    if (auto problem = checkStage()) return problem;
    if (auto problem = checkLoops()) return problem;
    return checkFlags();
}

std::optional<std::string> MonkeyWatch::checkLoops() const {
    const Director& director = Director::instance();
    // During a change two scenes may be sounding at once, so the verdict waits for a later check,
    // when the change is over.
    if (director.hasPendingScene() || director.isInTransition()) return std::nullopt;
    // The driver's engine says what is looping now, and the audit says who started it.
    for (unsigned id : d_.audio().loopingEffects()) {
        const LoopAudit::Loop* loop = loops_->find(id);
        if (!loop) continue;  // started before the watch
        // Set-ups are counted upwards, so a loop noted under 3 while the count stands at 4 belongs
        // to an earlier scene.
        if (loop->scene < tandrimo::SceneBase::setUpsBegun())
            return "looped " + loop->path + " from a scene before " + scene_ + " still plays";
        if (loop->afterSilence)
            return "looped " + loop->path + " started after " + scene_ +
                   "'s set-up had stopped every effect, and still plays";
    }
    return std::nullopt;
}

std::optional<std::string> MonkeyWatch::checkEvents() {
    std::optional<std::string> problem;
    for (const Event& e : d_.events().take()) {
        // After the first problem the remaining events are passed over without being judged or
        // moving scene_ on.
        if (problem) continue;
        if (e.kind == Event::Kind::Warning && !allowed_(e.message)) {
            problem = "warning: " + e.message;
        } else if (e.kind == Event::Kind::Scene) {
            const auto& table = tandrimo::routes::table();
            // A route is matched on both ends, so the same pair in the other direction does not
            // count.
            auto row =
                std::find_if(table.begin(), table.end(), [&](const tandrimo::routes::Route& r) {
                    return r.from == scene_ && r.to == e.name;
                });
            char fade[32];
            std::snprintf(fade, sizeof fade, "%g", static_cast<double>(e.fade));
            if (row == table.end())
                problem = "scene change " + scene_ + " -> " + e.name + " is not a route";
            else if (std::fabs(row->fade - e.fade) > 1e-4f)
                problem = "scene change " + scene_ + " -> " + e.name + " faded " + fade +
                          " s, its route says " + std::to_string(row->fade) + " s";
            // Moving on within the loop lets one input cause several changes: for A to B to C, the
            // second is looked up as B to C.
            scene_ = e.name;
            ++changes_;
        }
    }
    return problem;
}

// Requires a running scene with exactly one SceneBase among its direct children, and a name that
// agrees with the last scene change in the log. An empty result means that all is well.
std::optional<std::string> MonkeyWatch::checkStage() const {
    Scene* s = d_.scene();
    if (!s) return "no scene is running";
    if (!s->isRunning()) return "the running scene is off the stage";
    int layers = 0;
    for (const auto& child : s->children())
        layers += dynamic_cast<const tandrimo::SceneBase*>(child.get()) != nullptr;
    if (layers != 1)
        return "the running scene holds " + std::to_string(layers) + " scene layers, not one";
    if (d_.sceneName() != scene_)
        return "the running scene is " + d_.sceneName() + " but the last scene started was " +
               scene_;
    return std::nullopt;
}

std::optional<std::string> MonkeyWatch::checkFlags() {
    using Json = nlohmann::json;
    for (const auto& flag : tandrimo::progressFlags()) {
        const std::string& name = flag.first;
        // The last argument turns off exceptions, so text that is not JSON gives a discarded
        // value, which is reported below.
        Json v = Json::parse(flag.second, nullptr, false);
        auto bad = [&](std::string_view why) {
            return std::optional<std::string>(name + " = " + flag.second + ": " + std::string(why));
        };
        if (v.is_discarded()) return bad("not a value");
        // The type is tested first, so the value is not read as an integer unless it is one. Both
        // ends of the range are allowed.
        auto whole = [&](int64_t lo, int64_t hi) {
            return v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
        };
        if (name == "Selection::charSelected") {
            // Once a choice has been seen, 0 returns here before the line below runs, so
            // patientChosen_ never goes back to false during a watch.
            if (!whole(0, 4)) return bad("outside 0 to 4");
            // 0 only until the first choice.
            if (v.get<int64_t>() == 0 && patientChosen_) return bad("back to 0 after a choice");
            patientChosen_ = v.get<int64_t>() != 0;
        } else if (name.starts_with("TargetShowScene::flagtarget")) {
            if (!v.is_boolean()) return bad("not true or false");
        } else if (name == "abc") {
            if (!whole(0, 1)) return bad("outside 0 to 1");
        } else if (name == "stichingpointindex") {
            if (!whole(0, 9)) return bad("outside the ten stitch points");
        } else if (name == "stichingsound" || name == "rubsound") {
            // The value is an effect handle, so any whole number from 0 up to the largest 32-bit
            // int passes.
            if (!whole(0, INT32_MAX)) return bad("not an effect handle");
        } else if (name == "Xray::xray") {
            if (!v.is_null() && v != "set") return bad("neither null nor set");
        } else if (name == "Xray::point") {
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                return bad("not a point");
            // Its x is 0 until the X-ray's set-up puts the window at 120; only y follows the
            // machine.
            double x = v[0].get<double>();
            if (x != 0 && x != 120) return bad("x is neither 0 nor 120");
        }
    }
    return std::nullopt;
}

// --- a run ---------------------------------------------------------------------------------------

uint64_t streamSeed(uint64_t seed, std::string_view scene, int step) {
    // Scene and step are hashed into the seed, so one seed gives each release point its own stream
    // while a replay of that point finds the same stream again.
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (char c : scene) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    // Step 0 keeps the streams scene starts have always had, so old replay lines still replay.
    if (step != 0) h = (h ^ static_cast<uint64_t>(step)) * 0x100000001B3ull;
    // One more pass through the generator spreads neighbouring seeds such as 1 and 2 far apart.
    MonkeyRandom mix(seed ^ h);
    return mix.next();
}

// Expects a driver already standing at the release point, with the walk's events still in its log.
// The watch lives as long as this call, so the driver's audio engine is back in place on every way
// out.
MonkeyReport releaseMonkey(Driver& d, const MonkeyRun& run) {
    MonkeyReport report;
    report.scene = d.sceneName();
    report.peakResidentBytes = residentBytes();
    MonkeyWatch watch(d, report.scene, run.allowed);
    // The way here is the walk's, not the monkey's, but a warning on it counts: warnings come
    // once per file, and the scene's own set-up is among them.
    for (const Event& e : d.events().all()) {
        if (e.kind == Event::Kind::Warning && !watch.allows(e.message)) {
            // Event number 0 marks a problem from before the monkey's first event; monkeyCommand
            // words its report by it.
            report.violation =
                MonkeyViolation{0, report.scene, "warning: " + e.message, "the walk here"};
            return report;
        }
    }
    // The walk's scene changes have to go: the watch starts from the release scene and would look
    // them up as routes leading out of it.
    d.events().clear();
    Monkey monkey(streamSeed(run.seed, report.scene, run.step));
    const double start = d.time();

    for (int i = 1; i <= run.events; ++i) {
        MonkeyEvent e = monkey.next(d);
        // Called before the event is sent, so that a crash inside send can still be traced to it.
        if (run.onEvent) run.onEvent(i, e);
        std::optional<std::string> problem;
        // An exception from the game or from a check counts as a violation like any other, and the
        // run still returns a full report.
        try {
            send(d, e);
            problem = watch.check();
        } catch (const std::exception& ex) {
            problem = std::string("exception: ") + ex.what();
        }
        // The failing event is counted too, so a replay with this many events ends on it.
        report.events = i;
        // Memory is sampled once after each event, so a rise and fall within one event goes
        // unseen.
        report.peakResidentBytes = std::max(report.peakResidentBytes, residentBytes());
        if (problem) {
            // The scene is read after the event and may differ from the one the monkey was
            // released in.
            report.violation = MonkeyViolation{i, d.sceneName(), *problem, describe(e)};
            break;
        }
    }
    report.sceneChanges = watch.sceneChanges();
    report.simulatedSeconds = d.time() - start;
    return report;
}

// --- reaching scenes -----------------------------------------------------------------------------

std::vector<SceneStop> scenesToVisit() {
    std::vector<SceneStop> stops;
    for (int patient = 1; patient <= 4; ++patient) {
        std::vector<walkthrough::SceneWalk> walk = walkthrough::playThrough(patient);
        for (size_t i = 0; i < walk.size(); ++i) {
            // Each scene is listed once, under the first patient whose walk passes it. The index
            // is its position in that walk, which walkToScene uses to find it again.
            bool seen = std::any_of(stops.begin(), stops.end(),
                                    [&](const SceneStop& s) { return s.scene == walk[i].scene; });
            if (!seen) stops.push_back({walk[i].scene, patient, i});
        }
    }
    return stops;
}

// Needs the exact name. The result is a copy, since the list it comes from is gone after the loop.
std::optional<SceneStop> findStop(std::string_view scene) {
    for (SceneStop& stop : scenesToVisit())
        if (stop.scene == scene) return stop;
    return std::nullopt;
}

namespace {

// Thrown from the step listener to leave the walk where the monkey takes over.
struct ReleasedHere {};

using Listening = walkthrough::ListeningToSteps;

}  // namespace

// Boots the game and plays the patient's walk up to the stop: to the scene's start for step 0, or
// until the given step has been heard. Throws Stuck when the walk no longer matches the stop, so a
// replay does not quietly start somewhere else.
void walkToScene(Driver& d, const SceneStop& stop) {
    std::vector<walkthrough::SceneWalk> walk = walkthrough::playThrough(stop.patient);
    if (stop.index >= walk.size() || walk[stop.index].scene != stop.scene)
        throw walkthrough::Stuck("patient " + std::to_string(stop.patient) +
                                 "'s walk no longer passes " + stop.scene);
    // Scenes after the target are cut off, so play cannot run past it.
    walk.resize(stop.index + 1);
    d.bootGame();
    if (stop.step <= 0) {
        // The walk up to the scene and not its part there: the monkey plays it instead.
        walk.back().walk = nullptr;
        walkthrough::play(d, walk);
        return;
    }
    std::size_t scenesReached = 0;
    int heard = 0;
    Listening listening([&](std::string_view name) {
        // Steps count only once the target scene is reached, because the first condition ends the
        // test before heard is raised. With index 2 and step 13, the thirteenth step heard in the
        // third scene gets past this line.
        if (scenesReached != stop.index + 1 || ++heard != stop.step) return;
        if (!stop.stepName.empty() && name != stop.stepName)
            throw walkthrough::Stuck(stop.scene + "'s step " + std::to_string(stop.step) +
                                     " is now " + std::string(name) + ", not " + stop.stepName);
        // A step can fall in the middle of a gesture. The walk's finger is lifted first, so that
        // the monkey does not start with a touch already down.
        if (auto finger = walkthrough::fingerDownAtStep()) {
            d.touch(TouchPhase::Ended, *finger);
            d.step();
        }
        // An exception is the way out of play from inside the listener. Its type does not derive
        // from std::exception, so a handler for ordinary errors does not catch it.
        throw ReleasedHere{};
    });
    try {
        walkthrough::play(d, walk, [&](const std::string&) { ++scenesReached; });
    } catch (const ReleasedHere&) {
        return;
    }
    // Reached only when the walk ended before the wanted step was heard.
    throw walkthrough::Stuck(stop.scene + "'s walk has " + std::to_string(heard) + " steps, not " +
                             std::to_string(stop.step));
}

std::vector<std::vector<std::string>> stepsAlong(Driver& d, int patient) {
    std::vector<walkthrough::SceneWalk> walk = walkthrough::playThrough(patient);
    std::vector<std::vector<std::string>> heard;
    Listening listening([&](std::string_view name) {
        // Steps are filed under the latest scene reached; anything heard before the first scene is
        // dropped.
        if (!heard.empty()) heard.back().emplace_back(name);
    });
    d.bootGame();
    // Each scene reached opens a new list, even if no step follows, so the lists line up with
    // SceneStop::index.
    walkthrough::play(d, walk, [&](const std::string&) { heard.emplace_back(); });
    return heard;
}

// Picks up to points different steps, counted from 1 and in rising order, one from each equal
// stretch of the walk. With 12 steps, 5 points and an offset of 0.5, the result is 2, 4, 7, 9 and
// 11. A scene without steps gives an empty list.
std::vector<int> deepSteps(uint64_t seed, const SceneStop& stop, std::size_t count, int points) {
    const int n = static_cast<int>(count);
    points = std::min(points, n);
    std::vector<int> out;
    if (points <= 0) return out;
    // The constant keeps this stream apart from the one a monkey released at the scene's start
    // draws from, which has the same seed, scene and step 0.
    MonkeyRandom pick(streamSeed(seed, stop.scene) ^ 0xD1B54A32D192ED03ull);
    // One offset for all the stretches: each is at least a step wide, so they never meet.
    const double at = pick.real(0, 1);
    for (int i = 0; i < points; ++i)
        out.push_back(1 + std::min(n - 1, static_cast<int>((i + at) * n / points)));
    return out;
}

// The second number in statm is the resident size in pages, so 1000 pages of 4096 bytes make
// 4096000. Where the file cannot be read the result is 0, and the report then shows no memory use.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace tdm::headless
