/*
 * Checks particle effects from file to motion: a plist is parsed into a config, the loader caches
 * it and resolves its texture, and an emitter built from a config creates, moves and removes
 * particles. Parser tests build their XML from key and value pairs. Emitter tests step a fixed
 * 1/60 s and pass in the random source, so results can be worked out by hand. A new config goes in
 * through the constructor or `setConfig`, and `update` then does the work frame by frame.
 */
#include "engine/resources/particle_config.h"

#include <cmath>
#include <map>

#include "tests/engine/resources/asset_dir.h"

namespace tdm::testing {
namespace {

// A particle plist from key -> value element pairs, e.g. {"angle", "<real>90</real>"}.
std::string particleFile(const std::map<std::string, std::string>& keys) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    // Values go in as raw XML, so a test can give a key the wrong element type. The map sorts the
    // keys, so their order in a test is not their order in the file.
    for (const auto& [k, v] : keys) xml += "<key>" + k + "</key>" + v;
    return xml + "</dict></plist>";
}
std::string real(float v) {
    // Prints six decimals, enough for the fractions used here; values such as `nan` or `1e40` are
    // written out by hand in the tests.
    return "<real>" + std::to_string(v) + "</real>";
}
std::string integer(int v) {
    return "<integer>" + std::to_string(v) + "</integer>";
}

TEST(ParseParticleConfig, ReadsTheDesignerKeys) {
    // The fractions are sums of powers of two, so they survive the trip through text and can be
    // compared exactly.
    std::map<std::string, std::string> keys = {
        {"maxParticles", integer(250)},
        {"duration", real(-1)},
        {"particleLifespan", real(2)},
        {"particleLifespanVariance", real(0.5f)},
        {"angle", real(45)},
        {"angleVariance", real(10)},
        {"startParticleSize", real(32)},
        {"finishParticleSize", real(-1)},
        {"rotationStart", real(15)},
        {"rotationEndVariance", real(5)},
        {"startColorRed", real(0.25f)},
        {"startColorVarianceAlpha", real(0.5f)},
        {"finishColorBlue", real(0.75f)},
        {"finishColorVarianceGreen", real(0.125f)},
        {"sourcePositionVariancex", real(7)},
        {"sourcePositionVariancey", real(9)},
        {"emitterType", real(1)},
        {"gravityx", real(3)},
        {"gravityy", real(-1000)},
        {"speed", real(120)},
        {"speedVariance", real(20)},
        {"radialAcceleration", real(500)},
        {"radialAccelVariance", real(4)},
        {"tangentialAcceleration", real(-6)},
        {"tangentialAccelVariance", real(2)},
        {"rotationIsDir", "<true/>"},
        {"maxRadius", real(100)},
        {"maxRadiusVariance", real(10)},
        {"minRadius", real(5)},
        {"rotatePerSecond", real(90)},
        {"rotatePerSecondVariance", real(30)},
        {"textureFileName", "<string>spark.png</string>"},
        {"textureImageData", "<string>H4sIAAAAAAAAA+3BMQEAAADCoPVPbQ</string>"},
        {"configName", "<string>whatever</string>"},
    };
    std::string why;
    auto c = parseParticleConfig(particleFile(keys), "fx/rainbow magicals.plist", &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->maxParticles, 250);
    EXPECT_EQ(c->duration, -1);
    EXPECT_EQ(c->life, 2);
    EXPECT_EQ(c->lifeVar, 0.5f);
    EXPECT_EQ(c->angle, 45);
    EXPECT_EQ(c->angleVar, 10);
    EXPECT_EQ(c->startSize, 32);
    // -1 is a permitted finish size meaning that the particle keeps its start size; other negative
    // sizes are refused.
    EXPECT_EQ(c->endSize, -1);
    EXPECT_EQ(c->startSpin, 15);
    EXPECT_EQ(c->endSpinVar, 5);
    EXPECT_EQ(c->startColor.r, 0.25f);
    EXPECT_EQ(c->startColorVar.a, 0.5f);
    EXPECT_EQ(c->endColor.b, 0.75f);
    EXPECT_EQ(c->endColorVar.g, 0.125f);
    EXPECT_EQ(c->sourcePositionVar, Vec2(7, 9));
    EXPECT_EQ(c->mode, EmitterMode::Radius);
    EXPECT_EQ(c->gravity, Vec2(3, -1000));
    EXPECT_EQ(c->speed, 120);
    EXPECT_EQ(c->speedVar, 20);
    EXPECT_EQ(c->radialAccel, 500);
    EXPECT_EQ(c->radialAccelVar, 4);
    EXPECT_EQ(c->tangentialAccel, -6);
    EXPECT_EQ(c->tangentialAccelVar, 2);
    EXPECT_TRUE(c->rotationIsDir);
    // The file's maximum radius is where a particle starts and its minimum radius where it ends.
    EXPECT_EQ(c->startRadius, 100);
    EXPECT_EQ(c->startRadiusVar, 10);
    EXPECT_EQ(c->endRadius, 5);
    EXPECT_EQ(c->rotatePerSecond, 90);
    EXPECT_EQ(c->rotatePerSecondVar, 30);
    // Joined to the folder of the plist's own path. The parser doesn't look for the image, which
    // exists nowhere in this test.
    EXPECT_EQ(c->texture, "fx/spark.png");
    EXPECT_EQ(c->emissionRate, 125);  // no emissionRate key: maxParticles / life
    EXPECT_FALSE(c->additive);
}

TEST(ParseParticleConfig, EmissionRateAndBlending) {
    struct Case {
        std::map<std::string, std::string> keys;
        float rate;
        bool additive;
    };
    // An explicit rate wins over the derived one (100 / 4 = 25). The blending cases leave out
    // count and life, and the defaults give a rate of 100. Blending is additive when the
    // destination is 1 and the source is 770 or 1; a source of 774 is not enough.
    const Case cases[] = {
        {{{"maxParticles", integer(100)}, {"particleLifespan", real(4)}}, 25, false},
        {{{"maxParticles", integer(100)}, {"particleLifespan", real(4)}, {"emissionRate", real(7)}},
         7,
         false},
        {{{"particleLifespan", real(0)}}, 0, false},  // no rate rather than a division by zero
        {{{"blendFuncSource", integer(770)}, {"blendFuncDestination", integer(1)}}, 100, true},
        {{{"blendFuncSource", integer(1)}, {"blendFuncDestination", integer(1)}}, 100, true},
        {{{"blendFuncSource", integer(770)}, {"blendFuncDestination", integer(771)}}, 100, false},
        {{{"blendFuncSource", integer(1)}, {"blendFuncDestination", integer(771)}}, 100, false},
        {{{"blendFuncSource", integer(774)}, {"blendFuncDestination", integer(1)}}, 100, false},
    };
    for (const Case& c : cases) {
        auto config = parseParticleConfig(particleFile(c.keys), "p.plist");
        ASSERT_TRUE(config);
        EXPECT_EQ(config->emissionRate, c.rate);
        EXPECT_EQ(config->additive, c.additive);
    }
}

TEST(ParseParticleConfig, NonsenseIsMalformed) {
    struct Case {
        std::string key, value;
        const char* reason;
    };
    // Each file holds a single key, so the reason can only come from that one. `9O` ends in a
    // letter, so a number must be used up to its last character, and `1e40` is beyond the range of
    // a float.
    const Case cases[] = {
        {"maxParticles", integer(20000), "maxParticles is not a whole number from 0 to 10000"},
        {"maxParticles", integer(-1), "maxParticles is not a whole number from 0 to 10000"},
        {"maxParticles", "<string>lots</string>",
         "maxParticles is not a whole number from 0 to 10000"},
        {"particleLifespan", "<real>nan</real>", "bad number for particleLifespan"},
        {"particleLifespan", real(-2), "negative particleLifespan"},
        {"angle", "<real>9O</real>", "bad number for angle"},
        {"speed", "<real>1e40</real>", "bad number for speed"},
        {"gravityy", "<dict/>", "bad number for gravityy"},
        {"startParticleSize", real(-3), "negative startParticleSize"},
        {"finishParticleSize", real(-2), "negative finishParticleSize"},
        {"emissionRate", real(-5), "negative emissionRate"},
        {"emitterType", integer(3), "emitterType must be 0 or 1"},
        {"rotationIsDir", "<string>sometimes</string>", "bad rotationIsDir"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(parseParticleConfig(particleFile({{c.key, c.value}}), "p.plist", &why))
            << c.key;
        EXPECT_EQ(why, c.reason) << c.key;
    }
    std::string why;
    EXPECT_FALSE(parseParticleConfig("<plist><dict><key>angle</key>", "p.plist", &why));
    // Only the start is compared, so the detail that follows is left open.
    EXPECT_EQ(why.rfind("not XML", 0), 0u) << why;
}

using ParticleFileTest = AssetDirTest;

TEST_F(ParticleFileTest, LoadsOncePerPathAndFallsBackToTheDot) {
    write("fx/shower.plist", particleFile({{"textureFileName", "<string>drop.png</string>"}}));
    write("fx/embedded.plist",
          particleFile({{"textureFileName", "<string>gone.png</string>"},
                        {"textureImageData", "<string>H4sIAAAAAAAAA</string>"}}));
    write("fx/bad.plist", particleFile({{"maxParticles", integer(99999)}}));

    const ParticleConfig* shower = loadParticleConfig("fx/shower.plist");
    ASSERT_NE(shower, nullptr);
    // A missing texture does not fail the effect: the config loads with an empty texture name.
    EXPECT_EQ(shower->texture, "");  // drop.png is not there
    EXPECT_EQ(loadParticleConfig("fx/shower.plist"), shower);

    write("fx/drop.png", pngHeader(8, 8));
    // The loaded config keeps its empty texture even once the image exists; clearing the cache
    // makes the loader look again.
    clearParticleCache();
    EXPECT_EQ(loadParticleConfig("fx/shower.plist")->texture, "fx/drop.png");

    // Names an image that doesn't exist but carries image data of its own, and therefore adds no
    // warning to the list below.
    ASSERT_NE(loadParticleConfig("fx/embedded.plist"), nullptr);
    EXPECT_EQ(loadParticleConfig("fx/embedded.plist")->texture, "");
    // Failures are asked for twice to show that they warn once.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loadParticleConfig("fx/none.plist"), nullptr);
        EXPECT_EQ(loadParticleConfig("fx/bad.plist"), nullptr);
    }
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "missing image: fx/drop.png", "missing particle file: fx/none.plist",
                  "bad particle file fx/bad.plist: maxParticles is not a whole number from 0 to "
                  "10000"}));
}

// --- the emitter ---------------------------------------------------------------------------------

constexpr float kDt = 1.0f / 60;

// Variances off: every draw sits in the middle of its range.
float middle() {
    // With a draw of 0.5 a variance adds nothing, so a value comes out as its base.
    return 0.5f;
}

// A small deterministic generator, so tests do not touch the game's own sequence.
struct Lcg {
    // Every generator starts from this state, so two of them give the same sequence.
    uint32_t state = 12345;
    float operator()() {
        // Unsigned arithmetic wraps by definition, which the generator depends on.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly. The largest value is 16777215 /
        // 16777216, so the result never reaches 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// The limit of 1000 particles leaves room for the slower tests, where rate and life alone set the
// count; tests about the limit change it afterwards.
ParticleConfig steady(float rate, float life) {
    ParticleConfig c;
    c.maxParticles = 1000;
    c.emissionRate = rate;
    c.life = life;
    return c;
}

void run(ParticleEmitter& e, float seconds, float (*random)() = middle) {
    // Rounds to whole frames, so one second is 60 updates; cutting off the fraction could lose
    // one, as 1/60 is not exact. `random` is a plain function pointer, so only lambdas without
    // captures fit, and tests with a stateful generator call `update` themselves.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i)
        e.update(kDt, random);
}

TEST(ParticleEmitter, EmitsAtTheRateAndDropsTheDead) {
    ParticleEmitter e(steady(30, 1.5f));
    run(e, 1);
    EXPECT_NEAR(e.particles().size(), 30, 1);
    // Three seconds in all, longer than a life, so births and deaths balance at 30 x 1.5 = 45.
    run(e, 2);
    for (int frame = 0; frame < 120; ++frame) {  // steady state: rate x life, none of them dead
        e.update(kDt, middle);
        ASSERT_NEAR(e.particles().size(), 45, 1);
        for (const Particle& p : e.particles()) ASSERT_GT(p.timeToLive, 0);
    }
    EXPECT_TRUE(e.active());
}

TEST(ParticleEmitter, RateFromMaxParticlesOverLife) {
    // Built without `steady`, which would set a rate and hide the derived one.
    ParticleConfig c;  // no emissionRate: 100 particles over 2 s of life is 50 a second
    c.maxParticles = 100;
    c.life = 2;
    ParticleEmitter e(c);
    run(e, 1);
    EXPECT_NEAR(e.particles().size(), 50, 1);
    c.life = 0;  // and nothing, rather than a division by zero, when life is 0
    // Particles from the first part have up to two seconds to live and would outlast the next run,
    // so the empty result also shows that a new config discards them.
    e.setConfig(c);
    run(e, 1);
    EXPECT_TRUE(e.particles().empty());
}

TEST(ParticleEmitter, FiniteDurationStopsByItselfAndResetGivesOneBurst) {
    ParticleConfig c = steady(100, 0.25f);
    c.duration = 0.5f;
    ParticleEmitter e(c);
    run(e, 0.5f);
    EXPECT_FALSE(e.active());
    run(e, 1);
    EXPECT_TRUE(e.particles().empty());

    // The celebration pattern: a file's emitter, particle life 0 (the variance remains),
    // stopped at once, then restarted for each burst.
    c.life = 0;
    // The rate of 100 is explicit, so a base life of 0 does not stop emission. The life then comes
    // from the variance alone, which is why the draws are 0.9: with `middle` it would be 0. On a
    // linear range from -1 to 1, 0.9 gives 0.3 x 0.8 = 0.24 s.
    c.lifeVar = 0.3f;
    e.setConfig(c);
    e.stop();
    run(e, 1, [] { return 0.9f; });
    EXPECT_TRUE(e.particles().empty());
    e.reset();
    EXPECT_EQ(e.elapsed(), 0);
    EXPECT_TRUE(e.active());
    // The burst is over before the 60 frames end, so the peak is recorded along the way.
    std::size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        e.update(kDt, [] { return 0.9f; });
        most = std::max(most, e.particles().size());
    }
    EXPECT_GT(most, 10u);
    EXPECT_FALSE(e.active());
    run(e, 1, [] { return 0.9f; });
    EXPECT_TRUE(e.particles().empty());
}

TEST(ParticleEmitter, ZeroDurationEmitsNothing) {
    ParticleConfig c = steady(1000, 1);
    // Zero ends emission before it starts, unlike -1, which runs without end.
    c.duration = 0;
    ParticleEmitter e(c);
    run(e, 0.5f);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.active());
}

TEST(ParticleEmitter, StopLetsLiveParticlesFinish) {
    ParticleEmitter e(steady(60, 1));
    run(e, 0.5f);
    std::size_t live = e.particles().size();
    e.stop();
    // No particle is yet a second old, so none can die in this frame, and an unchanged count means
    // that none was born.
    e.update(kDt, middle);
    EXPECT_EQ(e.particles().size(), live);
    run(e, 1);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.active());
}

TEST(ParticleEmitter, NeverAllocatesWhileRunning) {
    ParticleConfig c = smokePreset();
    c.emissionRate = 1e6f;  // keeps the pool full, with deaths and births every frame
    // Spreads the lives from about zero to twice the base, so deaths are scattered over the frames
    // instead of coming in waves.
    c.lifeVar = c.life;
    ParticleEmitter e(c);
    // Taken before the first update: the storage has to be reserved by then, since `capacity` may
    // not change later. The data pointer also catches a move to another block of the same size.
    const std::size_t capacity = e.particles().capacity();
    const Particle* storage = e.particles().data();
    Lcg random;
    for (int i = 0; i < 20000; ++i) {
        e.update(kDt, random);
        ASSERT_LE(e.particles().size(), static_cast<std::size_t>(c.maxParticles));
        ASSERT_EQ(e.particles().capacity(), capacity);
    }
    EXPECT_EQ(e.particles().data(), storage);
    EXPECT_GT(e.particles().size(), static_cast<std::size_t>(c.maxParticles) / 2);  // kept busy
}

TEST(ParticleEmitter, MaxParticlesAboveTheCapIsCapped) {
    // At this rate one frame is due about 16.7 million particles, so a single update fills
    // whatever room there is.
    ParticleConfig c = steady(1e9f, 10);
    c.maxParticles = 1'000'000;
    ParticleEmitter e(c);
    e.update(kDt, middle);
    EXPECT_EQ(e.particles().size(), static_cast<std::size_t>(kMaxParticles));
}

TEST(ParticleEmitter, GravityModeMovesAlongAngleAndFalls) {
    ParticleConfig c = steady(1000, 10);
    // One slot and a life of 10 s: the particle born in the first frame holds the slot, and the
    // test follows that one throughout.
    c.maxParticles = 1;
    c.angle = 0;
    c.speed = 100;
    c.gravity = Vec2(0, -10);
    ParticleEmitter e(c);
    run(e, 1);
    ASSERT_EQ(e.particles().size(), 1u);
    const Particle& p = e.particles()[0];
    // 100 within 0.01 takes all 60 steps, so a particle also moves in the frame it is born in; 59
    // steps would give about 98.3.
    EXPECT_NEAR(p.pos.x, 100, 0.01);
    // Stepping can't hit -5 exactly. If speed changes before position, the sum is -10 x 61/120,
    // about -5.08, hence the wider tolerance.
    EXPECT_NEAR(p.pos.y, -5, 0.2);  // half g t squared, stepped
    EXPECT_NEAR(p.dir.y, -10, 0.01);
}

TEST(ParticleEmitter, RadialAndTangentialAccelerationPointFromTheOrigin) {
    ParticleConfig c = steady(1000, 10);
    c.maxParticles = 1;
    c.sourcePositionVar = Vec2(10, 0);
    c.radialAccel = 50;
    c.tangentialAccel = 20;
    ParticleEmitter e(c);
    e.update(kDt, [] { return 1.0f; });  // born at the right edge of the source area, (10, 0)
    const Particle& p = e.particles()[0];
    // One frame changes the speed by acceleration x time: 50/60 outwards, which is +x at (10, 0),
    // and 20/60 at right angles to it.
    EXPECT_NEAR(p.dir.x, 50 * kDt, 1e-4);  // pushed outwards
    EXPECT_NEAR(p.dir.y, 20 * kDt, 1e-4);  // and turned counter-clockwise
}

TEST(ParticleEmitter, RadiusModeCirclesAndShrinks) {
    ParticleConfig c = steady(1000, 1);
    c.maxParticles = 1;
    c.mode = EmitterMode::Radius;
    c.angle = 0;
    c.startRadius = 100;
    c.endRadius = 0;
    c.rotatePerSecond = 90;
    ParticleEmitter e(c);
    e.setOrigin(Vec2(5, 5));
    run(e, 0.5f);
    ASSERT_EQ(e.particles().size(), 1u);
    const Particle& p = e.particles()[0];
    // Half of a one-second life takes the radius from 100 to 50, and 90 degrees a second gives 45.
    EXPECT_NEAR(p.radius, 50, 0.01);
    EXPECT_NEAR(p.angle, 45, 0.01);
    // The offset is subtracted from the origin, so at angle 0 a particle lies to the left of it.
    // Here that is 5 - 35.36 = -30.36.
    EXPECT_NEAR(p.pos.x, 5 - 50 * std::cos(kPi / 4), 0.01);
    EXPECT_NEAR(p.pos.y, 5 - 50 * std::sin(kPi / 4), 0.01);
}

TEST(ParticleEmitter, SizeColourAndSpinFollowTheLife) {
    ParticleConfig c = steady(1000, 1);
    c.maxParticles = 1;
    c.startSize = 10;
    c.endSize = 30;
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 1, 0, 0};
    c.startSpin = 0;
    c.endSpin = 90;
    ParticleEmitter grow(c);
    // `grow` was built before this change and isn't affected by it, as an emitter keeps its own
    // copy of the config.
    c.endSize = -1;  // keeps its start size
    ParticleEmitter keep(c);
    run(grow, 0.5f);
    run(keep, 0.5f);
    const Particle& p = grow.particles().at(0);
    // Halfway through the life, each value is midway between start and end: size (10 + 30) / 2 =
    // 20, spin 45, and the changing colour parts 0.5.
    EXPECT_NEAR(p.size, 20, 0.01);
    EXPECT_NEAR(p.color.r, 0.5, 0.01);
    EXPECT_NEAR(p.color.g, 0.5, 0.01);
    EXPECT_NEAR(p.color.a, 0.5, 0.01);
    EXPECT_NEAR(p.rotation, 45, 0.01);
    EXPECT_EQ(keep.particles().at(0).size, 10);
}

TEST(ParticleEmitter, UsesOnlyTheRandomSourceItIsGiven) {
    int calls = 0;
    ParticleConfig c = steady(60, 1);
    c.angleVar = 180;
    ParticleEmitter a(c), b(c);
    Lcg ra, rb;
    for (int i = 0; i < 60; ++i) {
        // Counts the draw and then returns it from `ra`, which runs through the same sequence as
        // `rb`. The count proves that the passed source is used at all.
        a.update(kDt, [&] { return ++calls, ra(); });
        b.update(kDt, rb);
    }
    EXPECT_GT(calls, 0);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    for (std::size_t i = 0; i < a.particles().size(); ++i)
        EXPECT_EQ(a.particles()[i].dir, b.particles()[i].dir);
}

TEST(SmokePreset, RisesGrowsAndFadesForever) {
    ParticleConfig smoke = smokePreset();
    EXPECT_EQ(smoke.duration, -1);
    EXPECT_GE(smoke.maxParticles, 20);
    EXPECT_LE(smoke.maxParticles, 100);
    EXPECT_GT(smoke.endSize, smoke.startSize);
    EXPECT_LT(smoke.endColor.a, smoke.startColor.a);
    ParticleEmitter e(smoke);
    Lcg random;
    // Ten seconds of frames, by which time an effect with an end would probably have stopped.
    for (int i = 0; i < 600; ++i) e.update(kDt, random);
    EXPECT_TRUE(e.active());
    // Must come before the mean, which divides by the number of particles.
    ASSERT_FALSE(e.particles().empty());
    float meanY = 0;
    for (const Particle& p : e.particles())
        meanY += p.pos.y / static_cast<float>(e.particles().size());
    // The origin is left at its default, so a mean height above 10 shows that the smoke rises.
    EXPECT_GT(meanY, 10);
}

}  // namespace
}  // namespace tdm::testing
