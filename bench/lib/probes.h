// What `tandrimo bench` runs in a child process of its own, where a fresh process is the point:
// the time from process start to the first frame, and the memory a whole session takes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace tdm::bench {

// A steady-clock reading in nanoseconds; the clock is the same in every process of the machine,
// so a parent can subtract its own reading from a child's.
int64_t steadyNanoseconds();

// Boots the game headless as a host does, runs the first frame and draws it with the software
// renderer at 640 x 960, then prints "first-frame NS" (the steady clock when it was done).
int firstFrameProbe(const std::filesystem::path& assets, std::ostream& out);

// Plays `patient`'s walkthrough (0: all four, one after the other in this one process),
// drawing every `drawEvery`-th frame with one software canvas whose textures stay loaded, as
// the window's do, and prints "routes GAME_SECONDS FRAMES_DRAWN". The parent reads the peak
// memory.
int routesProbe(const std::filesystem::path& assets, int patient, int drawEvery, std::ostream& out,
                std::ostream& err);

}  // namespace tdm::bench
