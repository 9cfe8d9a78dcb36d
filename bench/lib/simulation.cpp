/*
 * Times one walkthrough played with no watch, so no draw list is built.
 */
#include "bench/lib/simulation.h"

#include "bench/lib/routes.h"
#include "bench/lib/stats.h"

namespace tdm::bench {

Simulation simulateWalkthrough(const std::filesystem::path& assets, int patient) {
    Simulation run;
    run.patient = patient;
    headless::Driver d({.assets = assets});
    // Starts after the driver is made but before playRoute boots the game.
    Clock::time_point start = Clock::now();
    run.problem = playRoute(d, patient, nullptr, kNoLingering);
    run.wallSeconds = millisecondsSince(start) / 1000;
    run.gameSeconds = d.time();
    return run;
}

}  // namespace tdm::bench
