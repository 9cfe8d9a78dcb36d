/*
 * Turns particle plists into ParticleConfig values and runs the emitter simulation that those
 * values drive. Both the direct parser and the cached loader go through parse(); the loader then
 * checks that the texture exists and reports problems as warnings. An emitter copies its config,
 * and the update template in the header hands each time step to step(), which emits first and then
 * ages and moves the particles. At birth emitOne() turns start and end values into per-second
 * rates, so step() only has to add rate times dt.
 */
#include "engine/resources/particle_config.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/assets.h"
#include "engine/resources/detail.h"
#include "engine/resources/plist.h"

namespace tdm {
namespace {

// The float keys of a particle file and where each one lands. Two spellings of the
// acceleration variances are about in the wild; both are read.
struct FloatKey {
    const char* key;
    // Gives the field's address inside whichever config is passed in, so one constant table serves
    // every parse.
    float* (*field)(ParticleConfig&);
};
// Rows are applied from top to bottom, so when a file has both spellings of a variance the later
// row wins: radialAccelVariance 5 with radialAccelerationVariance 8 ends as 8. maxRadius fills the
// start radius and minRadius the end radius, so radius mode runs from the maximum to the minimum.
const FloatKey kFloatKeys[] = {
    {"duration", [](ParticleConfig& c) { return &c.duration; }},
    {"particleLifespan", [](ParticleConfig& c) { return &c.life; }},
    {"particleLifespanVariance", [](ParticleConfig& c) { return &c.lifeVar; }},
    {"angle", [](ParticleConfig& c) { return &c.angle; }},
    {"angleVariance", [](ParticleConfig& c) { return &c.angleVar; }},
    {"startParticleSize", [](ParticleConfig& c) { return &c.startSize; }},
    {"startParticleSizeVariance", [](ParticleConfig& c) { return &c.startSizeVar; }},
    {"finishParticleSize", [](ParticleConfig& c) { return &c.endSize; }},
    {"finishParticleSizeVariance", [](ParticleConfig& c) { return &c.endSizeVar; }},
    {"rotationStart", [](ParticleConfig& c) { return &c.startSpin; }},
    {"rotationStartVariance", [](ParticleConfig& c) { return &c.startSpinVar; }},
    {"rotationEnd", [](ParticleConfig& c) { return &c.endSpin; }},
    {"rotationEndVariance", [](ParticleConfig& c) { return &c.endSpinVar; }},
    {"startColorRed", [](ParticleConfig& c) { return &c.startColor.r; }},
    {"startColorGreen", [](ParticleConfig& c) { return &c.startColor.g; }},
    {"startColorBlue", [](ParticleConfig& c) { return &c.startColor.b; }},
    {"startColorAlpha", [](ParticleConfig& c) { return &c.startColor.a; }},
    {"startColorVarianceRed", [](ParticleConfig& c) { return &c.startColorVar.r; }},
    {"startColorVarianceGreen", [](ParticleConfig& c) { return &c.startColorVar.g; }},
    {"startColorVarianceBlue", [](ParticleConfig& c) { return &c.startColorVar.b; }},
    {"startColorVarianceAlpha", [](ParticleConfig& c) { return &c.startColorVar.a; }},
    {"finishColorRed", [](ParticleConfig& c) { return &c.endColor.r; }},
    {"finishColorGreen", [](ParticleConfig& c) { return &c.endColor.g; }},
    {"finishColorBlue", [](ParticleConfig& c) { return &c.endColor.b; }},
    {"finishColorAlpha", [](ParticleConfig& c) { return &c.endColor.a; }},
    {"finishColorVarianceRed", [](ParticleConfig& c) { return &c.endColorVar.r; }},
    {"finishColorVarianceGreen", [](ParticleConfig& c) { return &c.endColorVar.g; }},
    {"finishColorVarianceBlue", [](ParticleConfig& c) { return &c.endColorVar.b; }},
    {"finishColorVarianceAlpha", [](ParticleConfig& c) { return &c.endColorVar.a; }},
    {"sourcePositionVariancex", [](ParticleConfig& c) { return &c.sourcePositionVar.x; }},
    {"sourcePositionVariancey", [](ParticleConfig& c) { return &c.sourcePositionVar.y; }},
    {"gravityx", [](ParticleConfig& c) { return &c.gravity.x; }},
    {"gravityy", [](ParticleConfig& c) { return &c.gravity.y; }},
    {"speed", [](ParticleConfig& c) { return &c.speed; }},
    {"speedVariance", [](ParticleConfig& c) { return &c.speedVar; }},
    {"radialAcceleration", [](ParticleConfig& c) { return &c.radialAccel; }},
    {"radialAccelVariance", [](ParticleConfig& c) { return &c.radialAccelVar; }},
    {"radialAccelerationVariance", [](ParticleConfig& c) { return &c.radialAccelVar; }},
    {"tangentialAcceleration", [](ParticleConfig& c) { return &c.tangentialAccel; }},
    {"tangentialAccelVariance", [](ParticleConfig& c) { return &c.tangentialAccelVar; }},
    {"tangentialAccelerationVariance", [](ParticleConfig& c) { return &c.tangentialAccelVar; }},
    {"maxRadius", [](ParticleConfig& c) { return &c.startRadius; }},
    {"maxRadiusVariance", [](ParticleConfig& c) { return &c.startRadiusVar; }},
    {"minRadius", [](ParticleConfig& c) { return &c.endRadius; }},
    {"minRadiusVariance", [](ParticleConfig& c) { return &c.endRadiusVar; }},
    {"rotatePerSecond", [](ParticleConfig& c) { return &c.rotatePerSecond; }},
    {"rotatePerSecondVariance", [](ParticleConfig& c) { return &c.rotatePerSecondVar; }},
    {"emissionRate", [](ParticleConfig& c) { return &c.emissionRate; }},
};

// OpenGL's numeric blend factors, as the files store them.
constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;

// embeddedImage stays out of ParticleConfig because only the loader needs it, to decide whether an
// absent texture deserves a warning.
struct Parsed {
    ParticleConfig config;
    bool embeddedImage = false;
};

std::optional<Parsed> parse(std::string_view xml, std::string_view plistPath, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Parsed> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    plist::Document doc;
    plist::Node top = plist::parseRootDict(doc, xml, error);
    // The parser was given the error pointer itself; going through fail() here would replace
    // whatever reason it left.
    if (!top) return std::nullopt;
    detail::StringMap<plist::Node> keys;
    // Assignment rather than emplace: if a key comes up twice, the value visited last is kept.
    plist::forEach(top, [&](std::string_view k, plist::Node v) { keys[std::string(k)] = v; });
    auto value = [&](std::string_view k) {
        auto it = keys.find(k);
        return it == keys.end() ? plist::Node() : it->second;
    };

    Parsed out;
    ParticleConfig& c = out.config;
    for (const FloatKey& fk : kFloatKeys) {
        plist::Node v = value(fk.key);
        // An absent key is no error: the field keeps its default from ParticleConfig.
        if (!v) continue;
        auto n = plist::number(v);
        if (!n) return fail(std::string("bad number for ") + fk.key);
        *fk.field(c) = *n;
    }
    // Whole numbers; a real with a fraction is cut, as the tools that write reals mean it.
    auto integer = [&](const char* k, int lo, int hi, int& field) -> bool {
        plist::Node v = value(k);
        if (!v) return true;
        auto n = plist::number(v);
        // The range is checked before the cut, since converting an out-of-range float to int is
        // undefined. With limits 0 to 10000, 12.7 becomes 12, while -0.5 and 10000.5 are refused.
        if (!n || *n < static_cast<float>(lo) || *n > static_cast<float>(hi)) return false;
        field = static_cast<int>(*n);
        return true;
    };
    // These starting values stand when the file leaves the keys out, and they yield a non-additive
    // blend below.
    int mode = static_cast<int>(c.mode), src = 1, dst = 771;  // default: premultiplied over
    if (!integer("maxParticles", 0, kMaxParticles, c.maxParticles))
        return fail("maxParticles is not a whole number from 0 to 10000");
    if (!integer("emitterType", 0, 1, mode)) return fail("emitterType must be 0 or 1");
    if (!integer("blendFuncSource", 0, 0xFFFF, src) ||
        !integer("blendFuncDestination", 0, 0xFFFF, dst))
        return fail("bad blend function");
    c.mode = static_cast<EmitterMode>(mode);
    // The whole blend function shrinks to one flag: 770 with 1, or 1 with 1, is additive; any
    // other pair, such as 770 with 771, is not.
    c.additive = dst == kGlOne && (src == kGlSrcAlpha || src == kGlOne);
    if (plist::Node v = value("rotationIsDir")) {
        auto b = plist::boolean(v);
        if (!b) return fail("bad rotationIsDir");
        c.rotationIsDir = *b;
    }

    if (c.life < 0) return fail("negative particleLifespan");
    if (c.startSize < 0) return fail("negative startParticleSize");
    // Exactly -1 is let through because it is the marker for "same as the start size", not a size.
    if (c.endSize < 0 && c.endSize != -1) return fail("negative finishParticleSize");
    if (c.emissionRate < 0) return fail("negative emissionRate");
    // Tests whether the key is present, not its value. Without the key, 100 particles living 2
    // seconds give 50 per second, and a life of 0 gives 0 instead of a division by zero. An
    // explicit 0 stays 0 and is worked out later by emissionRate().
    if (!value("emissionRate"))
        c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;

    if (auto name = plist::string(value("textureFileName")); name && !name->empty())
        c.texture = assets::siblingPath(plistPath, detail::trim(*name));
    auto data = plist::string(value("textureImageData"));
    out.embeddedImage = data && !detail::trim(*data).empty();
    return out;
}

// An entry holding an empty optional records a failed load, which is different from having no
// entry at all.
detail::StringMap<std::optional<ParticleConfig>>& cache() {
    // Never destroyed, like the director (see Director::instance).
    static auto& c = *new detail::StringMap<std::optional<ParticleConfig>>();
    return c;
}

}  // namespace

// Does not look for the texture on disk, so the returned path may name an image that is absent;
// only the loader checks that.
std::optional<ParticleConfig> parseParticleConfig(std::string_view xml, std::string_view plistPath,
                                                  std::string* error) {
    auto parsed = parse(xml, plistPath, error);
    if (!parsed) return std::nullopt;
    return parsed->config;
}

// The pointer leads into the cache. Entries of an unordered_map stay put when it grows, so it
// holds until clearParticleCache() is called.
const ParticleConfig* loadParticleConfig(std::string_view plistPath) {
    auto hit = cache().find(plistPath);
    if (hit == cache().end()) {
        std::optional<ParticleConfig> config;
        std::string why;
        if (auto text = detail::readResource("particle file", plistPath, assets::kMaxTextBytes)) {
            if (auto parsed = parse(*text, plistPath, &why)) {
                config = parsed->config;
                if (!config->texture.empty() && !assets::exists(config->texture)) {
                    if (!parsed->embeddedImage)
                        detail::warnOnce("missing image: " + config->texture);
                    // An empty path selects the default dot; the config itself still counts as
                    // loaded.
                    config->texture.clear();
                }
            } else {
                detail::warnOnce("bad particle file " + std::string(plistPath) + ": " + why);
            }
        }
        // Failures are stored too, so a bad file is not read and parsed again until the cache is
        // cleared.
        hit = cache().emplace(std::string(plistPath), std::move(config)).first;
    }
    return hit->second ? &*hit->second : nullptr;
}

// Every pointer handed out by loadParticleConfig() dangles after this, so callers must drop theirs
// first.
void clearParticleCache() {
    cache().clear();
}

ParticleConfig smokePreset() {
    // A soft grey puff that drifts up, swells and thins out; scenes tune life, colours and
    // rate to taste.
    ParticleConfig c;
    c.maxParticles = 40;
    c.duration = -1;
    c.life = 2, c.lifeVar = 0.5f;
    c.angle = 90, c.angleVar = 8;
    c.speed = 35, c.speedVar = 10;
    // Positive y works with the upward launch: a puff starting at 35 points per second reaches
    // about 45 after its 2 seconds.
    c.gravity = Vec2(0, 5);
    c.sourcePositionVar = Vec2(12, 0);
    c.startSize = 28, c.startSizeVar = 6;
    c.endSize = 70, c.endSizeVar = 10;
    c.startSpin = 0, c.startSpinVar = 40;
    c.endSpin = 0, c.endSpinVar = 90;
    c.startColor = {0.72f, 0.72f, 0.72f, 0.85f};
    c.startColorVar = {0.05f, 0.05f, 0.05f, 0.1f};
    c.endColor = {0.55f, 0.55f, 0.55f, 0};
    // 40 / 2 gives 20 puffs per second. Being set outright, the rate stays 20 when a scene changes
    // life afterwards.
    c.emissionRate = static_cast<float>(c.maxParticles) / c.life;
    return c;
}

// --- the emitter -------------------------------------------------------------------------------

namespace {

// Clamped before the cast, because a negative count would turn into a huge size_t: -5 gives 0 and
// 12000 gives 10000.
std::size_t capacityFor(const ParticleConfig& c) {
    return static_cast<std::size_t>(std::clamp(c.maxParticles, 0, kMaxParticles));
}

// Needs no clamp for ageing colours: both ends are clamped at birth, and a live particle has moved
// for less than its full life, so it stays between them apart from rounding.
Color4F plus(Color4F a, Color4F b, float s) {
    return {a.r + b.r * s, a.g + b.g * s, a.b + b.b * s, a.a + b.a * s};
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config) {
    setConfig(config);
}

// Clearing before reserving means no old particles are moved into new storage. The origin is left
// as it was.
void ParticleEmitter::setConfig(const ParticleConfig& config) {
    config_ = config;
    particles_.clear();
    particles_.reserve(capacityFor(config_));
    reset();
}

// Elapsed time is kept, but the unspent emission time is dropped. Only reset(), or setConfig()
// through it, makes the emitter active again.
void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0;
}

// clear() keeps the vector's capacity, so restarting does not allocate.
void ParticleEmitter::reset() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

// A rate of 0 or less means "derive it from the current life"; if life is not positive either, the
// result is 0 and step() emits nothing.
float ParticleEmitter::emissionRate() const {
    if (config_.emissionRate > 0) return config_.emissionRate;
    return config_.life > 0 ? static_cast<float>(config_.maxParticles) / config_.life : 0;
}

// The caller must have checked that there is room below the reserved limit, or push_back could
// allocate. The number of random draws depends on the mode and on endSize, so adding, removing or
// reordering draws changes what a seeded generator produces.
void ParticleEmitter::emitOne(RandomFn random, void* ctx) {
    // Maps [0, 1) to [-1, 1): 0 gives -1, 0.5 gives 0 and 0.75 gives 0.5.
    auto m11 = [&] { return random(ctx) * 2 - 1; };
    const ParticleConfig& c = config_;
    Particle p;
    // Copied into the particle, so a later setOrigin() affects new births and leaves this one's
    // centre of motion alone.
    p.origin = origin_;
    p.pos = origin_ + Vec2(c.sourcePositionVar.x * m11(), c.sourcePositionVar.y * m11());
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * m11());
    // A particle born dead is dropped in this same update; its rates never matter.
    float perSecond = p.timeToLive > 0 ? 1 / p.timeToLive : 0;

    auto colour = [&](Color4F base, Color4F var) {
        Color4F v{base.r + var.r * m11(), base.g + var.g * m11(), base.b + var.b * m11(),
                  base.a + var.a * m11()};
        return Color4F{std::clamp(v.r, 0.0f, 1.0f), std::clamp(v.g, 0.0f, 1.0f),
                       std::clamp(v.b, 0.0f, 1.0f), std::clamp(v.a, 0.0f, 1.0f)};
    };
    p.color = colour(c.startColor, c.startColorVar);
    Color4F end = colour(c.endColor, c.endColorVar);
    // Change per second over this particle's own life: alpha from 0.85 to 0 in 2 seconds is
    // -0.425.
    p.deltaColor = {(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                    (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * m11());
    // With the -1 marker deltaSize stays 0 and the end variance is ignored.
    if (c.endSize != -1) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * m11());
        p.deltaSize = (endSize - p.size) * perSecond;
    }
    p.rotation = c.startSpin + c.startSpinVar * m11();
    float endSpin = c.endSpin + c.endSpinVar * m11();
    p.deltaRotation = (endSpin - p.rotation) * perSecond;

    float angle = c.angle + c.angleVar * m11();
    if (c.mode == EmitterMode::Gravity) {
        float speed = c.speed + c.speedVar * m11();
        p.dir = Vec2(std::cos(degToRad(angle)), std::sin(degToRad(angle))) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * m11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * m11();
        // The sign is flipped from atan2's counterclockwise angle: a particle heading straight up
        // gets -90.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180 / kPi;
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * m11();
        float endRadius = c.endRadius + c.endRadiusVar * m11();
        p.radius = startRadius;
        // The marker is tested on the configured value, not the varied one; with -1 the radius
        // stays constant.
        if (c.endRadius != -1) p.deltaRadius = (endRadius - startRadius) * perSecond;
        p.angle = angle;
        p.degreesPerSecond = c.rotatePerSecond + c.rotatePerSecondVar * m11();
        // Replaces the position set above, so the source position variance has no effect in radius
        // mode. Angle 0 with radius 10 lands at (-10, 0) from the origin.
        p.pos = p.origin + Vec2(-std::cos(degToRad(angle)), -std::sin(degToRad(angle))) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleEmitter::step(float dt, RandomFn random, void* ctx) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    std::size_t limit = capacityFor(config_);
    // Only after config().maxParticles was raised; a steady emitter never gets here.
    if (particles_.capacity() < limit) particles_.reserve(limit);

    // Emission runs while the elapsed time at the start of the update is below the duration.
    if (active_ && config_.duration >= 0 && elapsed_ >= config_.duration) stop();
    if (active_) {
        float rate = emissionRate();
        if (rate > 0) {
            float interval = 1 / rate;
            // Time is not banked while the emitter is full, which would otherwise cause a burst
            // once particles die. At 20 per second the interval is 0.05, so a step of 0.12 from an
            // empty counter emits two and carries 0.02 over.
            if (particles_.size() < limit) emitCounter_ += dt;
            while (particles_.size() < limit && emitCounter_ > interval) {
                emitOne(random, ctx);
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        // Checked again after the clock moves, so active() turns false in the same update that
        // reaches the end. With duration 1 and steps of 0.4, emission runs in the updates starting
        // at 0, 0.4 and 0.8. A duration of 0 is caught by the earlier check and emits nothing.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stop();
    }

    const ParticleConfig& c = config_;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter to the look; swapping keeps removal O(1) and allocation-free.
            p = particles_.back();
            particles_.pop_back();
            // The index stays put so that the particle just moved into this slot is aged in this
            // step too.
            continue;
        }
        if (c.mode == EmitterMode::Gravity) {
            Vec2 offset = p.pos - p.origin;
            float distance = offset.length();
            // At its exact origin a particle has no outward direction; a zero vector avoids
            // dividing by zero and leaves gravity as the only pull.
            Vec2 radial = distance > 0 ? offset * (1 / distance) : Vec2();
            // The radial direction turned 90 degrees counterclockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            p.dir += (radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity) * dt;
            // Uses the velocity just updated; swapping the two steps would change every path.
            p.pos += p.dir * dt;
            if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180 / kPi;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Rebuilt from angle and radius instead of accumulated, so both must be advanced
            // first.
            p.pos = p.origin +
                    Vec2(-std::cos(degToRad(p.angle)), -std::sin(degToRad(p.angle))) * p.radius;
        }
        p.color = plus(p.color, p.deltaColor, dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        // When rotation follows the direction of travel it was already set above, and adding the
        // spin rate would turn it off that heading. Radius mode ignores rotationIsDir and spins as
        // usual.
        if (!c.rotationIsDir || c.mode != EmitterMode::Gravity) p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

}  // namespace tdm
