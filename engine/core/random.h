// The game's one source of randomness: the process-wide POSIX lrand48, never seeded, so a run
// with the same inputs makes the same choices every time the process starts.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace tdm {

// lrand48's 31-bit result times 2^-31, as a float. The top 64 results would round up to
// exactly 1.0f, which callers that index with floor(r * n) cannot take: those stay just below.
inline float unitFromRandomBits(long bits) {
    constexpr float kBelowOne = 0x1.fffffep-1f;  // the largest float under 1
    static_assert(kBelowOne < 1.0f && kBelowOne == 1.0f - 0x1p-24f);
    return std::min(static_cast<float>(static_cast<double>(bits) * (1.0 / 2147483648.0)),
                    kBelowOne);
}

// A uniform number in [0, 1), from the one process-wide generator.
inline float random01() {
    return unitFromRandomBits(lrand48());
}

// The engine's own generator, for things the game never draws from (particle jitter), so
// that effects on screen never shift the game's sequence of choices.
float engineRandom01();
void resetEngineRandom();

}  // namespace tdm
