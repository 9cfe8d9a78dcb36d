// What one frame of each scene costs at its busiest: the engine's work (actions, updates,
// timers) and drawing the frame with the software renderer at 640 x 960, and, when asked, with
// the OpenGL ES 2.0 renderer in an off-screen context on Mesa's software GL.
//
// A scene's busiest moment is found on the autoplay routes (the four play-throughs, title to
// ending scene): the frame that draws the most quads, more running actions breaking a tie.
// To measure it, the route is played again from a fresh start up to that very frame (a route
// always takes the same frames: fixed steps, the unseeded generator), the walk is left there
// with its finger where it was, and the frames that follow are timed one by one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tdm::bench {

struct BusyMoment {
    std::string scene;
    int patient = 0;     // the route, 1 to 4
    int visit = 1;       // the how-manieth time the route came to this scene
    uint64_t frame = 0;  // the route's frame count at that moment (from boot)
    size_t quads = 0;    // what that frame drew
    size_t actions = 0;  // and how many actions were running in the scene
};

struct Survey {
    // One moment per scene, in the order the routes first reach the scenes.
    std::vector<BusyMoment> moments;
    // Routes that did not reach their ending scene, with the reason.
    std::vector<std::string> problems;
    double gameSeconds = 0;  // of all routes together
};

Survey surveyBusiestMoments(const std::filesystem::path& assets);

struct FrameCostOptions {
    int repeats = 3;  // the route is replayed this many times; each gives `frames` samples
    int frames = 30;  // frames measured from the busiest moment on
    int warmup = 0;   // frames run (and drawn) before measuring
    // When set, heap allocations are counted over the measured frames (a counter the caller
    // provides: the normal program has none). `counting(true)` is called as the measured
    // frames begin, `counting(false)` as they end.
    std::function<uint64_t()> allocations;
    std::function<void(bool)> counting;
    // Of those, the ones made inside the GL driver, when the caller can tell them apart.
    std::function<uint64_t()> driverAllocations;
    bool software = true;  // draw each frame with the software renderer
    bool gles2 = false;    // and with the GLES2 renderer, in an EGL context without a display
};

struct FrameCost {
    BusyMoment at;
    int samples = 0;      // frames measured over all repeats (fewer when the scene hands over)
    double engineMs = 0;  // median: actions, per-frame updates, timers, scene change
    double listMs = 0;    // median: building the draw list from the scene graph
    double rasterMs = 0;  // median: the software renderer drawing that list
    double drawMs = 0;    // median of list + raster, frame by frame
    int batches = 0;      // geometry calls the busiest frame took
    double engineAllocations = -1;  // per frame, when counted
    double drawAllocations = -1;
    // With `gles2`: the medians of the renderer's frame on the processor (building the vertex
    // list and handing it to GL) and of glFinish after it (GL drawing it), its draw calls in the
    // busiest frame, and allocations per frame in each, when counted.
    double gles2Ms = 0;
    double finishMs = 0;
    int drawCalls = 0;
    double gles2Allocations = -1;
    double finishAllocations = -1;
    double gles2DriverAllocations = -1;  // of gles2Allocations, made inside Mesa's GL calls
    std::string context;                 // which GL it was
    std::string problem;                 // why nothing could be measured
};

FrameCost measureFrameCost(const std::filesystem::path& assets, const BusyMoment& at,
                           const FrameCostOptions& options);

}  // namespace tdm::bench
