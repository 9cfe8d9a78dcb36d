// The game's one source of randomness: the process-wide POSIX lrand48, never seeded, so a run
// with the same inputs makes the same choices every time the process starts.
#pragma once

#include <cstdlib>

namespace tdm {

// A uniform number in [0, 1): lrand48's 31-bit result times 2^-31.
inline float random01() {
    return static_cast<float>(static_cast<double>(lrand48()) * (1.0 / 2147483648.0));
}

// The engine's own generator, for things the game never draws from (particle jitter), so
// that effects on screen never shift the game's sequence of choices.
float engineRandom01();
void resetEngineRandom();

}  // namespace tdm
