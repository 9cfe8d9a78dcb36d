// Scripts that build their next action when the last one ends, as the game's wandering germs
// and drifting blood cells do: once warmed up, stepping them allocates nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"

using namespace tdm;

namespace {

constexpr float kHop = 2.0f / 60.0f;  // each script re-arms every other frame
int rearms = 0;

// A callback capturing a small struct by value, as the germs' wander settings are.
struct Wander {
    float x, y, hop, spread;
    bool flip;
};

void hop(Node* n) {
    ++rearms;
    n->runAction(
        seq(moveTo(kHop, {n->position().y, n->position().x}), call([](Node* m) { hop(m); })));
}

void wander(Node* n, Wander w) {
    ++rearms;
    n->runAction(seq(moveTo(w.hop, {w.x, w.y}), call([w](Node* m) {
                         Wander next = w;
                         next.x = w.flip ? w.y : w.x + w.spread;
                         next.flip = !w.flip;
                         wander(m, next);
                     })));
}

// A node-less callback carrying a std::function of its own, as the monsters' sounds do.
void chime(Node* layer, std::function<bool()> more) {
    ++rearms;
    if (more()) layer->runAction(seq(delay(kHop), call([layer, more] { chime(layer, more); })));
}

void pulse(Node* n) {
    ++rearms;
    n->runAction(seq(spawn(moveBy(kHop, {1, 0}), fadeTo(kHop, 100), scaleTo(kHop, 2)),
                     call([](Node* m) { pulse(m); })));
}

}  // namespace

TEST(EngineSteadyScripts, TheCounterSeesAllocations) {
    uint64_t before = bench::allocationCount();
    auto p = std::make_unique<int>(7);
    EXPECT_GT(bench::allocationCount(), before);
}

TEST(EngineSteadyScripts, ReArmingScriptsAllocateNothingOnceWarmedUp) {
    struct Case {
        const char* what;
        void (*arm)(Node*);
    } cases[] = {
        {"seq(moveTo, call(node))", hop},
        {"call capturing a struct",
         [](Node* n) {
             wander(n, {10, 20, kHop, 3, false});
         }},
        {"call capturing a std::function", [](Node* n) { chime(n, [] { return true; }); }},
        {"seq(spawn(...), call)", pulse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::Driver d;
        d.bootScene(Scene::create());
        for (int i = 0; i < 8; ++i) c.arm(d.scene()->addChild(Node::create()));
        // Long enough to fill the pool, and the sanitizer build's hold-back of freed blocks.
        d.step(300);

        const int before = rearms;
        const uint64_t start = bench::allocationCount();
        for (int frame = 0; frame < 300; ++frame)
            ActionManager::instance().update(static_cast<float>(headless::Driver::kFrameSeconds));
        const uint64_t allocations = bench::allocationCount() - start;
        EXPECT_GT(rearms - before, 1000);  // every node re-armed about every other frame
        EXPECT_EQ(allocations, 0u);
    }
}
