// Particle emitter descriptions (particle-designer plist keys) and the emitter simulation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace tdm {

enum class EmitterMode { Gravity = 0, Radius = 1 };

// Everything a particle file can say. Angles in degrees, times in seconds, sizes in points;
// "-1" durations mean "forever" as the files write them.
struct ParticleConfig {
    int maxParticles = 100;
    float duration = -1;
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float startSize = 16, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // endSize -1: same as the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    Vec2 sourcePositionVar;  // emitter area half-extent
    EmitterMode mode = EmitterMode::Gravity;
    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // radius mode
    float startRadius = 0, startRadiusVar = 0, endRadius = -1, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    // blending: additive when the file's blend function is (src alpha or one, one)
    bool additive = false;
    // emission rate in particles per second; 0 means maxParticles / life. A parsed file always
    // sets it, so changing `life` afterwards does not change how fast it emits.
    float emissionRate = 0;
    std::string texture;  // asset path of the particle image; empty: a soft round dot
};

// More than any effect needs; a file asking for more is malformed, code asking for more is capped.
constexpr int kMaxParticles = 10000;

// Parses a particle plist. `plistPath` is the file's asset path; the texture file name is
// resolved beside it. Numbers that are not numbers, negative counts or absurd sizes make the
// file malformed (nothing is returned, *error says why). Keys the file leaves out keep the
// defaults above.
std::optional<ParticleConfig> parseParticleConfig(std::string_view xml, std::string_view plistPath,
                                                  std::string* error = nullptr);

// Loaded configs, cached per path; a missing or malformed file warns once and gives null.
// A texture that is not there falls back to the default dot (with a "missing image" warning,
// unless the file carries its own embedded image, which we do not decode).
const ParticleConfig* loadParticleConfig(std::string_view plistPath);
void clearParticleCache();

// The built-in smoke preset.
ParticleConfig smokePreset();

struct Particle {
    Vec2 pos;     // emitter space: relative to the emitter's origin
    Vec2 origin;  // where the emitter's origin was at birth: the centre of radial motion
    Vec2 dir;     // gravity mode: velocity, points per second
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
};

// The simulation, free of any scene-graph knowledge. Storage is reserved once for
// maxParticles so a running emitter never allocates.
class ParticleEmitter {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(const ParticleConfig& config);

    // Tweaks through config() apply from the next update (a larger maxParticles reserves once
    // then). setConfig() starts over: as reset().
    ParticleConfig& config() { return config_; }
    const ParticleConfig& config() const { return config_; }
    void setConfig(const ParticleConfig& config);

    // Where new particles are born, in emitter space (default 0, 0). A host that wants
    // particles to stay behind when the emitter moves keeps the particles in its parent's space
    // and moves this instead.
    void setOrigin(Vec2 origin) { origin_ = origin; }
    Vec2 origin() const { return origin_; }

    // Advances by dt seconds: emits (while active), moves and ages particles, drops dead ones.
    // `random` gives uniform numbers in [0, 1).
    template <typename Random>
    void update(float dt, Random&& random);

    void stop();   // no more emission; live particles finish their lives
    void reset();  // active again, elapsed time back to 0, live particles removed
    bool active() const { return active_; }
    float elapsed() const { return elapsed_; }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    using RandomFn = float (*)(void*);
    void emitOne(RandomFn random, void* ctx);
    void step(float dt, RandomFn random, void* ctx);
    float emissionRate() const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    Vec2 origin_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

template <typename Random>
void ParticleEmitter::update(float dt, Random&& random) {
    // Wrapped so that plain functions and const callables fit the same untyped door.
    auto draw = [&random]() -> float { return static_cast<float>(random()); };
    using Draw = decltype(draw);
    auto thunk = [](void* ctx) { return (*static_cast<Draw*>(ctx))(); };
    step(dt, thunk, &draw);
}

}  // namespace tdm
