/*
 * Each probe plays the game headless, draws it on a software canvas, prints one line of figures to
 * a stream and returns 0, or 1 when something failed. One stops after the first frame and reports
 * a clock reading; the other plays whole routes and reports game time and frames drawn.
 */
#include "bench/lib/probes.h"

#include <algorithm>
#include <chrono>

#include "bench/lib/routes.h"
#include "platform/headless/driver.h"
#include "platform/sdl/screenshot.h"

namespace tdm::bench {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int firstFrameProbe(const std::filesystem::path& assets, std::ostream& out) {
    headless::Driver d({.assets = assets});
    sdl::SoftwareCanvas canvas;
    d.bootGame();
    Director& director = Director::instance();
    director.mainLoop(static_cast<float>(headless::Driver::kFrameSeconds));
    canvas.render(director.buildDrawList());
    // Read before the checks and the printing, so neither counts towards the first frame.
    int64_t drawn = steadyNanoseconds();
    if (!canvas.ok() || !director.runningScene()) return 1;
    out << "first-frame " << drawn << std::endl;
    return 0;
}

int routesProbe(const std::filesystem::path& assets, int patient, int drawEvery, std::ostream& out,
                std::ostream& err) {
    // At least 1, as the watch below takes a remainder by it; with 3, frames 3, 6 and 9 are drawn.
    drawEvery = std::max(1, drawEvery);
    sdl::SoftwareCanvas canvas;
    if (!canvas.ok()) {
        err << canvas.error() << "\n";
        return 1;
    }
    double gameSeconds = 0;
    uint64_t drawn = 0;
    int failed = 0;
    // 0 gives routes 1 to 4, while 3 gives the range 3 to 3.
    const int first = patient == 0 ? 1 : patient, last = patient == 0 ? kPatients : patient;
    for (int p = first; p <= last; ++p) {
        headless::Driver d({.assets = assets});
        FrameWatch watch([&](const DrawList& list) {
            if (Director::instance().frameCount() % static_cast<uint64_t>(drawEvery) != 0) return;
            canvas.render(list);
            ++drawn;
        });
        std::string problem = playRoute(d, p, &watch, kNoLingering);
        if (!problem.empty()) {
            err << problem << "\n";
            ++failed;
        }
        gameSeconds += d.time();
    }
    out << "routes " << gameSeconds << " " << drawn << std::endl;
    return failed == 0 ? 0 : 1;
}

}  // namespace tdm::bench
