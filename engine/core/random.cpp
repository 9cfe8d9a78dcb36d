#include "engine/core/random.h"

#include <cstdint>

namespace tdm {
namespace {
uint64_t engineState = 0x9E3779B97F4A7C15ull;
}

float engineRandom01() {
    // xorshift64*: small, fast and good enough for particle jitter.
    engineState ^= engineState >> 12;
    engineState ^= engineState << 25;
    engineState ^= engineState >> 27;
    uint64_t r = engineState * 0x2545F4914F6CDD1Dull;
    return static_cast<float>((r >> 40) * (1.0 / 16777216.0));
}

void resetEngineRandom() {
    engineState = 0x9E3779B97F4A7C15ull;
}

}  // namespace tdm
