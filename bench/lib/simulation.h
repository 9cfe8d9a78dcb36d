// How fast the game simulates: an autoplay walkthrough played headless with nothing drawn.
#pragma once

#include <filesystem>
#include <string>

namespace tdm::bench {

struct Simulation {
    int patient = 0;
    double gameSeconds = 0;  // simulated, title to ending scene
    double wallSeconds = 0;  // what it took, start-up of the game included
    std::string problem;     // empty when the walkthrough ended

    double timesRealTime() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
};

Simulation simulateWalkthrough(const std::filesystem::path& assets, int patient);

}  // namespace tdm::bench
