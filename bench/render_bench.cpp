// Software drawing of one busy frame: a full-screen background, 200 sprites (some turned,
// scaled, mirrored or faded) and a celebration burst of additive particles, on a 640 x 960
// canvas. What a screenshot costs, and an upper bound for the window's CPU fallback.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"
#include "platform/sdl/screenshot.h"

using namespace tdm;

namespace {

// Writes a texture: an opaque gradient, or a round blob with soft alpha edges.
void writeTexture(const std::filesystem::path& file, int w, int h, bool round, Color3B c) {
    // The RGBA32 format names the byte order in memory, so p[0] to p[3] below are red, green, blue
    // and alpha on any processor.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are reached through pitch, since a surface may pad each row beyond w * 4 bytes.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // Pixel centres are mapped to -1..1 across the image: with w = 32, column 0 gives
            // -0.96875 and column 31 gives 0.96875.
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            // For a blob, alpha is full up to three quarters of the radius and falls to zero at
            // the rim: a distance of 0.875 gives (1 - 0.875) * 4 = 0.5.
            float edge = round ? std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 4, 0.0f, 1.0f) : 1;
            p[0] = c.r, p[1] = static_cast<uint8_t>(c.g * (0.5f + 0.5f * y / h)), p[2] = c.b;
            p[3] = static_cast<uint8_t>(255 * edge);
        }
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

}  // namespace

// Writes its own textures to disk, builds and settles the scene through the headless driver, then
// times only the drawing of one finished draw list.
static void BM_SoftwareFrame200SpritesAndBurst(benchmark::State& state) {
    // The process id keeps runs going on at the same time out of each other's directory.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("tandrimo-render-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    writeTexture(root / "background.png", 640, 960, false, {40, 120, 200});
    const char* names[] = {"a.png", "b.png", "c.png", "d.png"};
    for (int i = 0; i < 4; ++i)
        writeTexture(root / names[i], 48 + 16 * i, 48 + 16 * i, true,
                     {static_cast<uint8_t>(60 * i), 200, static_cast<uint8_t>(255 - 60 * i)});
    writeTexture(root / "dot.png", 32, 32, true, {255, 220, 120});

    {
        // The inner block makes the driver, scene and canvas go away before the directory holding
        // their textures is removed.
        headless::Driver driver({.assets = root});
        auto scene = Scene::create();
        scene->addChild(Sprite::create("background.png"))->setPosition(320, 480);
        for (int i = 0; i < 200; ++i) {
            auto* s = scene->addChild(Sprite::create(names[i % 4]));
            // The multipliers share no factor with the canvas sizes, so positions scatter without
            // repeating, the same on each run: sprite 20 lands at (100, 460).
            s->setPosition(static_cast<float>((i * 37) % 640), static_cast<float>((i * 71) % 960));
            if (i % 3 == 0) s->setRotation(static_cast<float>(i * 13 % 360));
            if (i % 5 == 0) s->setScale(1.5f);
            if (i % 7 == 0) s->setFlippedX(true);
            // This picks the same sprites as names[i % 4] does for a.png, so exactly that texture
            // is drawn faded.
            if (i % 4 == 0) s->setOpacity(160);
        }
        ParticleConfig burst;
        // The limits agree: 1500 * 0.1 gives the 150 particles allowed.
        burst.maxParticles = 150;
        burst.duration = 0.1f;
        burst.life = 2;
        burst.emissionRate = 1500;
        burst.speed = 150;
        burst.speedVar = 60;
        burst.angleVar = 180;
        burst.startSize = 28;
        burst.endSize = 10;
        burst.startColor = {1, 0.8f, 0.3f, 1};
        burst.endColor = {1, 0.2f, 0.1f, 0.2f};
        burst.additive = true;
        burst.texture = "dot.png";
        auto* particles = scene->addChild(make<ParticleSystem>(burst));
        particles->setPosition(320, 480);
        driver.bootScene(scene);
        driver.step(20);  // the burst is out and spread

        // The list is built once and drawn again in each iteration, so building it is not part of
        // the time.
        const DrawList& list = Director::instance().buildDrawList();
        sdl::SoftwareCanvas canvas;
        canvas.render(list);  // textures loaded before timing
        // Read after the first render, so what that render allocates is left out of the count.
        uint64_t before = bench::allocationCount();
        uint64_t frames = 0;
        for (auto _ : state) {
            canvas.render(list);
            ++frames;
        }
        state.counters["quads"] = static_cast<double>(list.quads.size());
        state.counters["particles"] = static_cast<double>(particles->particleCount());
        state.counters["batches"] = canvas.renderer()->lastBatchCount();
        state.counters["allocs/frame"] =
            static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SoftwareFrame200SpritesAndBurst)->Unit(benchmark::kMillisecond);
