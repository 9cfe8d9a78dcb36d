// tandrimo_scene_allocs: heap allocations per steady frame of every scene at its busiest, for
// `tandrimo bench` (which runs it: the tandrimo program itself has no counting allocator).
//
//   tandrimo_scene_allocs [--assets DIR] [--quick] [--trace SCENE]
//
// Prints one line per scene, tab-separated:
//   allocs SCENE PATIENT FRAME ENGINE DRAW FRAMES GLES2 GLES2_IN_MESA FINISH
// (per frame) where DRAW is the draw list and the software renderer, GLES2 the OpenGL ES
// renderer's frame, GLES2_IN_MESA those of its allocations made inside Mesa's GL calls, and
// FINISH Mesa's glFinish after it (all three -1 when no GLES2 context could be had: "nogles2
// REASON" says why), and "problem TEXT" for a route or scene that could not be measured. With
// --trace, every allocation in SCENE's counted frames also writes its call stack to standard
// error.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "bench/lib/frame_costs.h"
#include "tests/support/egl_context.h"

int main(int argc, char** argv) {
    std::string assets = TANDRIMO_DEFAULT_ASSETS;
    std::string trace;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            assets = argv[++i];
        } else if (!std::strcmp(argv[i], "--trace") && i + 1 < argc) {
            trace = argv[++i];
        } else if (!std::strcmp(argv[i], "--quick")) {
            quick = true;
        } else {
            std::cerr << "usage: tandrimo_scene_allocs [--assets DIR] [--quick] [--trace SCENE]\n";
            return 2;
        }
    }

    // Every scene would read zero if the counter missed allocations: check that it sees C++
    // and C ones (strdup allocates inside the C library) before trusting it.
    uint64_t before = tdm::bench::allocationCount();
    auto probe = std::make_unique<std::string>(64, 'x');
    char* copy = strdup(probe->c_str());
    std::free(copy);
    if (tdm::bench::allocationCount() - before < 3) {
        std::cout << "problem\tthe allocation counter does not see every allocation\n";
        return 1;
    }
    probe.reset();

    // The GLES2 renderer is counted where Mesa's off-screen GL is there; it needs no display.
    bool gles2 = false;
    {
        tdm::testing::EglContext gl(640, 960);
        gles2 = gl.ok();
        if (!gles2) std::cout << "nogles2\t" << gl.error() << "\n";
    }

    tdm::bench::Survey survey = tdm::bench::surveyBusiestMoments(assets);
    for (const std::string& problem : survey.problems) std::cout << "problem\t" << problem << "\n";
    int failed = static_cast<int>(survey.problems.size());
    for (const tdm::bench::BusyMoment& at : survey.moments) {
        if (!trace.empty() && at.scene != trace) continue;
        tdm::bench::FrameCostOptions options;
        options.repeats = 1;
        // Steady: past the first frames, where a texture or a glyph may still be loading.
        options.warmup = quick ? 3 : 10;
        options.frames = quick ? 10 : 60;
        options.allocations = tdm::bench::allocationCount;
        options.gles2 = gles2;
        options.driverAllocations = tdm::bench::driverAllocationCount;
        const bool traced = at.scene == trace;
        options.counting = [traced](bool on) {
            tdm::bench::classifyAllocations(on);
            if (traced) tdm::bench::traceAllocations(on);
        };
        tdm::bench::FrameCost cost = tdm::bench::measureFrameCost(assets, at, options);
        if (!cost.problem.empty()) {
            std::cout << "problem\t" << cost.problem << "\n";
            ++failed;
            continue;
        }
        std::cout << "allocs\t" << at.scene << "\t" << at.patient << "\t" << at.frame << "\t"
                  << cost.engineAllocations << "\t" << cost.drawAllocations << "\t" << cost.samples
                  << "\t" << cost.gles2Allocations << "\t" << cost.gles2DriverAllocations << "\t"
                  << cost.finishAllocations << "\n";
    }
    std::cout.flush();
    return failed == 0 ? 0 : 1;
}
