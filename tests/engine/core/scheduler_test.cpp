// Per-frame updates and interval timers, and the order of work within a frame.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;

namespace {

// The log pointer must be set before updates are scheduled, because update() writes through it
// without a check.
class Probe : public Node {
public:
    std::vector<std::string>* log = nullptr;
    void update(float) override { log->push_back("update"); }
};

// Boots the scene before adding the probe, so the probe is on stage from the start. The two raw
// pointers do not own anything: the running scene holds the node, and scene_ is good only while
// that scene is alive.
class EngineScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = Scene::create();
        scene_ = scene.get();
        d.bootScene(scene);
        node_ = scene_->addChild(make<Probe>());
        node_->log = &log_;
    }
    Driver d;
    Scene* scene_ = nullptr;
    Probe* node_ = nullptr;
    std::vector<std::string> log_;
};

}  // namespace

// The repeat count comes on top of the first firing, so 2 gives three. A delay stands in for the
// first interval: 0.25 s is frame 15, and later firings follow at 15 + 60 = 75 and 135. An
// interval of 0 means every frame.
TEST_F(EngineScheduler, IntervalTimersFireOnTimeWithRepeatAndDelay) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;  // frames at which it fires, within 3 s
    } cases[] = {
        {"every second forever", 1, Node::kRepeatForever, 0, {60, 120, 180}},
        {"every half second, repeated twice", 0.5f, 2, 0, {30, 60, 90}},
        {"after a delay, then every second", 1, Node::kRepeatForever, 0.25f, {15, 75, 135}},
        {"once after a delay", 0, 0, 2, {120}},
        {"every frame, three times", 0, 2, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> fired;
        int frame = 0;
        // The callback reads frame by reference while d.step() runs, so it records the number of
        // the step in progress.
        node_->schedule([&](float) { fired.push_back(frame); }, "probe", c.interval, c.repeat,
                        c.delay);
        for (frame = 1; frame <= 180; ++frame) d.step();
        EXPECT_EQ(fired, c.frames);
        // The callback refers to locals of this loop pass, so it has to be gone before they are.
        node_->unschedule("probe");
    }
}

TEST_F(EngineScheduler, UnschedulingFromInsideItsOwnCallbackIsSafe) {
    int calls = 0;
    node_->schedule(
        [&](float) {
            ++calls;
            node_->unschedule("self");
            // The probe has no update scheduled in this test, so this also covers cancelling
            // something that was not there.
            node_->unscheduleUpdate();
        },
        "self", 0.1f);
    // Left alone, a 0.1 s timer would fire about ten times in this second.
    d.wait(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node_->isScheduled("self"));
}

TEST_F(EngineScheduler, FrameOrderIsActionsThenUpdatesThenTimersThenSceneChange) {
    node_->scheduleUpdate();
    node_->runAction(forever(call([&] { log_.push_back("action"); })));
    node_->schedule(
        [&](float) {
            log_.push_back("timer");
            auto next = Scene::create();
            Director::instance().replaceScene(next);
            // The scene changes at the end of the frame, not here.
            log_.push_back(Director::instance().runningScene() == scene_ ? "still old" : "changed");
        },
        "t", 0);
    d.step();
    EXPECT_EQ(log_, (std::vector<std::string>{"action", "update", "timer", "still old"}));
    // Just the address is compared, as the old scene may no longer exist after the change.
    EXPECT_NE(Director::instance().runningScene(), scene_);
}

TEST_F(EngineScheduler, TimersOfAnOffStageNodeWait) {
    auto n = make<Node>();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "t", 0);
    d.step(5);
    EXPECT_EQ(calls, 0);
    scene_->addChild(n);
    d.step(5);
    // Exactly five: the frames spent off stage are not made up for later.
    EXPECT_EQ(calls, 5);
    n->removeFromParent(true);
    d.step(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(EngineScheduler, StoppedAnimationRunsNothing) {
    int calls = 0;
    node_->schedule([&](float) { ++calls; }, "t", 0);
    Director::instance().stopAnimation();
    d.step(10);
    EXPECT_EQ(calls, 0);
    Director::instance().startAnimation();
    d.step(10);
    // The ten frames stepped while stopped are lost, not caught up on.
    EXPECT_EQ(calls, 10);
}
