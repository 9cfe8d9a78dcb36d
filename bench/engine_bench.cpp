// The engine's steady frame: 2,000 sprites each moving and scaling forever. Reports the time
// of one frame (actions, updates, draw-list build) and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/resources/sprite_frames.h"
#include "platform/headless/driver.h"

using namespace tdm;

static void BM_SteadyFrame2000Sprites(benchmark::State& state) {
    headless::Driver driver;
    auto scene = Scene::create();
    SpriteFrame frame;
    frame.name = "bench.png";
    frame.texture = "bench.png";
    frame.rect = Rect(0, 0, 32, 32);
    frame.originalSize = Size(32, 32);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto s = Sprite::createWithSpriteFrame(frame);
        s->setPosition(static_cast<float>(i % 40) * 16, static_cast<float>(i / 40) * 19);
        s->runAction(
            forever(seq(moveBy(0.5f + 0.001f * static_cast<float>(i % 97), {40, 10}),
                        scaleBy(0.3f, 1.5f), moveBy(0.5f, {-40, -10}), scaleBy(0.3f, 1 / 1.5f))));
        scene->addChild(s);
    }
    driver.bootScene(scene);
    Director& director = Director::instance();
    // Warm up: every action has started and the draw list has its full size.
    for (int i = 0; i < 120; ++i) {
        director.mainLoop(1.0f / 60);
        director.buildDrawList();
    }
    uint64_t allocationsBefore = bench::allocationCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        director.mainLoop(1.0f / 60);
        benchmark::DoNotOptimize(director.buildDrawList().quads.data());
        ++frames;
    }
    uint64_t allocations = bench::allocationCount() - allocationsBefore;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["quads"] = static_cast<double>(director.drawList().quads.size());
}
BENCHMARK(BM_SteadyFrame2000Sprites)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
