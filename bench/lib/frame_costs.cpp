/*
 * Picks the heaviest frame of each scene and prices the frames that follow it. The survey plays
 * the routes with a FrameWatch that keeps one BusyMoment per scene; the measurement takes such a
 * moment, plays its route again in a fresh driver, throws out of the watch at the recorded frame,
 * then steps the director by hand. Both must play a route with the same lingering, since a moment
 * is found again by its frame number. Samples of the repeats are pooled before the medians are
 * taken.
 */
#include "bench/lib/frame_costs.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "bench/lib/routes.h"
#include "bench/lib/stats.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "platform/gles2/gles2_renderer.h"
#include "platform/headless/driver.h"
#include "platform/sdl/screenshot.h"
#include "tests/support/egl_context.h"

namespace tdm::bench {
namespace {

// Counts the whole subtree by recursion, the node itself included: a scene running 1 action with
// two children running 2 and 0 gives 3.
size_t runningActions(const Node* node) {
    size_t n = node->numberOfRunningActions();
    for (const auto& child : node->children()) n += runningActions(child.get());
    return n;
}

// A strict order, so a full tie is not busier: 120 quads with 3 actions beat 119 with 50, but an
// equal later frame does not replace the earlier one.
bool busier(const BusyMoment& a, const BusyMoment& b) {
    return a.quads != b.quads ? a.quads > b.quads : a.actions > b.actions;
}

// While allocations are counted: the headless host's audio writes every effect into its event
// log (a string and a log entry each), which is the test host's bookkeeping, not the engine's
// frame. Effects are left out of it; music, which the game asks about, still goes through.
class UnrecordedEffects : public SilentAudioEngine {
public:
    explicit UnrecordedEffects(AudioEngine& host) : host_(host) {}
    void playBackgroundMusic(std::string_view path, bool loop) override {
        host_.playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic() override { host_.stopBackgroundMusic(); }
    void pauseBackgroundMusic() override { host_.pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { host_.resumeBackgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return host_.isBackgroundMusicPlaying(); }

private:
    // Not owned: the host's engine must outlive this wrapper, which stands in for it during the
    // measured frames and is taken out at the end of each repeat.
    AudioEngine& host_;
};

// Thrown from the frame watch to leave the walk at the frame asked for. Not a std::exception,
// so nothing on the way out mistakes it for a walk that went wrong.
struct Arrived {};

}  // namespace

Survey surveyBusiestMoments(const std::filesystem::path& assets) {
    Survey survey;
    for (int patient = 1; patient <= kPatients; ++patient) {
        headless::Driver d({.assets = assets});
        std::string current;
        std::vector<std::pair<std::string, int>> visits;
        FrameWatch watch([&](const DrawList& list) {
            Director& director = Director::instance();
            Scene* scene = director.runningScene();
            if (!scene) return;
            std::string name(scene->className());
            auto visit = std::find_if(visits.begin(), visits.end(),
                                      [&](const auto& v) { return v.first == name; });
            // A new scene enters with 0 and is raised to 1 just below, because its name also
            // differs from current. Going from A to B and back to A leaves A at 2 and B at 1.
            if (visit == visits.end()) visit = visits.insert(visits.end(), {name, 0});
            if (name != current) {
                current = name;
                ++visit->second;
            }
            // A fade shows one scene darkened or the other: neither at work as itself.
            if (director.isInTransition()) return;
            BusyMoment here{name,
                            patient,
                            visit->second,
                            director.frameCount(),
                            list.quads.size(),
                            runningActions(scene)};
            // The moments are shared by the four routes: a scene met on several keeps only its
            // busiest frame, with the patient whose route drew it.
            auto known = std::find_if(survey.moments.begin(), survey.moments.end(),
                                      [&](const BusyMoment& m) { return m.scene == name; });
            if (known == survey.moments.end())
                survey.moments.push_back(here);
            else if (busier(here, *known))
                *known = here;
        });
        std::string problem = playRoute(d, patient, &watch);
        if (!problem.empty()) survey.problems.push_back(problem);
        survey.gameSeconds += d.time();
    }
    return survey;
}

FrameCost measureFrameCost(const std::filesystem::path& assets, const BusyMoment& at,
                           const FrameCostOptions& options) {
    FrameCost cost;
    cost.at = at;
    auto allocations = [&]() -> uint64_t {
        return options.allocations ? options.allocations() : 0;
    };
    auto driverAllocations = [&]() -> uint64_t {
        return options.driverAllocations ? options.driverAllocations() : 0;
    };
    const float dt = static_cast<float>(headless::Driver::kFrameSeconds);
    std::vector<double> engine, list, raster, draw, gles2, finish;
    // Room for every sample up front: the bookkeeping must not allocate between the counts.
    const size_t samples = static_cast<size_t>(std::max(1, options.repeats) * options.frames);
    for (auto* v : {&engine, &list, &raster, &draw, &gles2, &finish}) v->reserve(samples);
    uint64_t engineAllocations = 0, drawAllocations = 0, gles2Allocations = 0,
             finishAllocations = 0, gles2DriverAllocations = 0, counted = 0;

    // Declared outside the repeats so that each repeat's renderer is destroyed while this context
    // still exists.
    std::optional<testing::EglContext> gl;
    if (options.gles2) {
        gl.emplace(640, 960);
        if (!gl->ok()) {
            cost.problem = "no OpenGL ES context: " + gl->error();
            return cost;
        }
        cost.context = gl->description();
    }

    for (int repeat = 0; repeat < std::max(1, options.repeats); ++repeat) {
        headless::Driver d({.assets = assets});
        sdl::SoftwareCanvas canvas;
        if (!canvas.ok()) {
            cost.problem = canvas.error();
            return cost;
        }
        // Made and dropped with the driver, as the canvas is: its textures are this game's.
        std::unique_ptr<gles2::Gles2Renderer> renderer;
        if (gl) renderer = std::make_unique<gles2::Gles2Renderer>(gl->width(), gl->height());
        auto drawGles2 = [&](const DrawList& frame) {
            renderer->render(frame);
            glFinish();
        };
        bool arrived = false;
        FrameWatch watch([&](const DrawList&) {
            if (Director::instance().frameCount() == at.frame) throw Arrived{};
        });
        std::string problem;
        try {
            // The default lingering, as in the survey: a different wait on the title would shift
            // the frame numbers and the walk would stop elsewhere.
            problem = playRoute(d, at.patient, &watch);
        } catch (const Arrived&) {
            arrived = true;
        }
        // Arriving by number is not enough: the scene name must match as well. If the route ended
        // without reaching the frame, problem is empty and the message stops after the frame
        // number.
        if (!arrived || d.sceneName() != at.scene) {
            cost.problem = "patient " + std::to_string(at.patient) + "'s route did not come to " +
                           at.scene + " at frame " + std::to_string(at.frame) +
                           (problem.empty() ? "" : ": " + problem);
            return cost;
        }

        // playRoute took the watch off the director when the exception passed through it, so
        // mainLoop has no renderer from here on, and each list is built and drawn by explicit
        // calls that can be timed apart.
        Director& director = Director::instance();
        // Textures load the first time a quad needs them: that is not what a frame costs.
        for (int i = 0; i < 2; ++i) {
            const DrawList& frame = director.buildDrawList();
            // Drawn even when options.software is off, since the batch count below is read from
            // this canvas.
            canvas.render(frame);
            if (renderer) drawGles2(frame);
        }
        if (renderer && !renderer->ready()) {
            cost.problem = "the OpenGL ES renderer has no shader program";
            return cost;
        }
        // No mainLoop has run since arrival, so these counts belong to the busiest frame itself;
        // one repeat is enough as the route repeats exactly.
        if (repeat == 0) {
            cost.batches = canvas.renderer()->lastBatchCount();
            if (renderer) cost.drawCalls = renderer->lastDrawCalls();
        }

        // The measured frames end where the scene hands over: those are another scene's.
        // (Looked at without making a string: the check sits between counted allocations.)
        auto stillHere = [&] {
            const Scene* scene = director.runningScene();
            return scene && scene->className() == at.scene && !director.isInTransition();
        };
        for (int i = 0; i < options.warmup && stillHere(); ++i) {
            director.mainLoop(dt);
            const DrawList& frame = director.buildDrawList();
            if (options.software) canvas.render(frame);
            if (renderer) drawGles2(frame);
        }
        // Kept so the host's engine can be put back before unrecorded, a local of this repeat,
        // goes away.
        AudioEngine& hostAudio = audio();
        UnrecordedEffects unrecorded(hostAudio);
        if (options.allocations) setAudioEngine(&unrecorded);
        if (options.counting) options.counting(true);
        for (int i = 0; i < options.frames && stillHere(); ++i) {
            // The counter is read outside the two clock readings, so its own cost does not enter
            // the engine's time.
            uint64_t a0 = allocations();
            Clock::time_point t0 = Clock::now();
            director.mainLoop(dt);
            Clock::time_point t1 = Clock::now();
            uint64_t a1 = allocations();
            // The frame that hands over is dropped whole, before anything is stored, so the sample
            // vectors and counted stay in step.
            if (!stillHere()) break;
            // Read afresh instead of reusing t1, which would charge the counter and the scene
            // check to drawing.
            Clock::time_point t2 = Clock::now();
            const DrawList& frame = director.buildDrawList();
            Clock::time_point t3 = Clock::now();
            if (options.software) canvas.render(frame);
            Clock::time_point t4 = Clock::now();
            uint64_t a2 = allocations();
            engine.push_back(millisecondsSince(t0, t1));
            list.push_back(millisecondsSince(t2, t3));
            raster.push_back(millisecondsSince(t3, t4));
            // Taken from t2 to t4 for each frame, not summed from medians: a list of 0.4 ms and a
            // raster of 2.0 ms make one sample of 2.4.
            draw.push_back(millisecondsSince(t2, t4));
            engineAllocations += a1 - a0;
            drawAllocations += a2 - a1;
            if (renderer) {
                uint64_t d0 = driverAllocations();
                Clock::time_point t5 = Clock::now();
                renderer->render(frame);
                Clock::time_point t6 = Clock::now();
                uint64_t a3 = allocations();
                gles2DriverAllocations += driverAllocations() - d0;
                // Waits until GL has carried out the frame, so drawing still outstanding after
                // render falls between t6 and t7.
                glFinish();
                Clock::time_point t7 = Clock::now();
                uint64_t a4 = allocations();
                gles2.push_back(millisecondsSince(t5, t6));
                finish.push_back(millisecondsSince(t6, t7));
                gles2Allocations += a3 - a2;
                finishAllocations += a4 - a3;
            }
            ++counted;
        }
        if (options.counting) options.counting(false);
        if (options.allocations) setAudioEngine(&hostAudio);
    }

    cost.samples = static_cast<int>(counted);
    cost.engineMs = median(engine);
    cost.listMs = median(list);
    cost.rasterMs = median(raster);
    cost.drawMs = median(draw);
    cost.gles2Ms = median(gles2);
    cost.finishMs = median(finish);
    // Uncounted figures stay at -1, which tells them from a true 0. For example, 90 allocations
    // over 45 frames give 2 per frame.
    if (options.allocations && counted > 0) {
        auto perFrame = [&](uint64_t n) {
            return static_cast<double>(n) / static_cast<double>(counted);
        };
        cost.engineAllocations = perFrame(engineAllocations);
        cost.drawAllocations = perFrame(drawAllocations);
        if (gl) {
            cost.gles2Allocations = perFrame(gles2Allocations);
            cost.finishAllocations = perFrame(finishAllocations);
            if (options.driverAllocations)
                cost.gles2DriverAllocations = perFrame(gles2DriverAllocations);
        }
    }
    if (counted == 0) cost.problem = at.scene + " handed over before a frame could be measured";
    return cost;
}

}  // namespace tdm::bench
