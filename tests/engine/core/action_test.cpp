// Actions: end values, timing in whole frames, composition and cancellation.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;

namespace {

// Gives each test its own driver with an empty running scene. The scene is kept as a raw pointer:
// the driver holds the reference that keeps it alive once SetUp returns.
class EngineActions : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = Scene::create();
        scene_ = scene.get();
        d.bootScene(scene);
    }
    // The parent owns the node once the local reference is gone, so the returned pointer is good
    // only until the node is removed from the scene.
    Node* node() {
        auto n = Node::create();
        n->setContentSize({10, 10});
        return scene_->addChild(n);
    }
    // Frames until the node has no running actions (at most `limit`).
    int framesUntilIdle(Node* n, int limit = 10000) {
        int frames = 0;
        // The limit ends the loop for actions that never finish, such as forever(); the result
        // then equals the limit.
        while (n->numberOfRunningActions() > 0 && frames < limit) {
            d.step();
            ++frames;
        }
        return frames;
    }
    Driver d;
    Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(EngineActions, IntervalActionsEndExactlyOnTheirTargetInTheRightFrame) {
    struct Case {
        const char* what;
        std::function<ActionPtr()> make;
        // Compares with == and no tolerance: an action has to land on its target in the last frame
        // and not on a sum of small steps that comes close.
        std::function<bool(Node*)> atEnd;
    } cases[] = {
        {"moveTo",
         [] {
             return moveTo(1, {123.456f, -7});
         },
         [](Node* n) { return n->position() == Vec2(123.456f, -7); }},
        {"moveBy",
         [] {
             return moveBy(1, {10, 20});
         },
         [](Node* n) { return n->position() == Vec2(60, 70); }},
        {"scaleTo x/y", [] { return scaleTo(1, 0.3f, 1.7f); },
         [](Node* n) { return n->scaleX() == 0.3f && n->scaleY() == 1.7f; }},
        {"scaleBy", [] { return scaleBy(1, 3); }, [](Node* n) { return n->scaleX() == 3.0f; }},
        {"rotateBy", [] { return rotateBy(1, -360); },
         [](Node* n) { return n->rotation() == -360; }},
        {"fadeOut", [] { return fadeOut(1); }, [](Node* n) { return n->opacity() == 0; }},
        {"fadeTo", [] { return fadeTo(1, 77); }, [](Node* n) { return n->opacity() == 77; }},
        {"bezierTo",
         [] {
             return bezierTo(1, {{0, 100}, {100, 100}, {100, 0}});
         },
         [](Node* n) { return n->position() == Vec2(100, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = node();
        // The relative move depends on this start: 50,50 plus 10,20 gives the 60,70 its case
        // expects.
        n->setPosition(50, 50);
        n->runAction(c.make());
        // After 59 of 60 frames the action must still be there, and one more step must finish it,
        // which pins the end to a single frame.
        d.step(59);
        EXPECT_EQ(n->numberOfRunningActions(), 1u) << "ended early";
        d.step();
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << "a one-second action takes 60 frames";
        EXPECT_TRUE(c.atEnd(n));
    }
}

TEST_F(EngineActions, MoveIsLinearOnTheWay) {
    Node* n = node();
    n->setPosition(0, 0);
    n->runAction(moveTo(1, {60, 0}));
    d.step(30);
    EXPECT_NEAR(n->positionX(), 30, 1e-3f);
}

TEST_F(EngineActions, RotateToTakesTheShorterWayRound) {
    struct Case {
        // From 350 to 10 the short way is +20, so halfway stands at 360. From 0 to 270 it is -90,
        // so halfway is -45. From 720 to 90 whole turns are dropped, leaving +90 and 765 halfway.
        float from, to, halfway;
    } cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 270, -45}, {90, 0, 45}, {720, 90, 765}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        Node* n = node();
        n->setRotation(c.from);
        n->runAction(rotateTo(1, c.to));
        d.step(30);
        EXPECT_NEAR(n->rotation(), c.halfway, 1e-2f);
        d.step(30);
        // The end is the angle as given, not the one reached by turning: 350 to 10 ends at 10 and
        // not at 370.
        EXPECT_EQ(n->rotation(), c.to);
    }
}

TEST_F(EngineActions, SequenceRunsInstantLinksInTheFrameTheyAreReached) {
    Node* n = node();
    std::vector<std::pair<int, std::string>> log;
    // Declared outside the loop because the callbacks capture it by reference and log its value
    // while d.step() runs.
    int frame = 0;
    n->runAction(seq(call([&] {
                         log.push_back({frame, "start"});
                     }),
                     delay(0.5f), call([&] {
                         log.push_back({frame, "middle"});
                     }),
                     hide(), moveBy(0.5f, {10, 0}), call([&] {
                         log.push_back({frame, "end"});
                     })));
    // Ten frames more than the sequence needs, so a callback that came late or ran twice would
    // show up in the log.
    for (frame = 1; frame <= 70; ++frame) d.step();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], std::make_pair(1, std::string("start")));
    // The half second is over in frame 30, and the callback runs in that same frame. The move then
    // starts without losing one, which is why the end falls on 60 and not later.
    EXPECT_EQ(log[1], std::make_pair(30, std::string("middle")));
    EXPECT_EQ(log[2], std::make_pair(60, std::string("end")));
    EXPECT_FALSE(n->isVisible());
}

TEST_F(EngineActions, LongChainsKeepTime) {
    // Forty links of a quarter second each end after exactly ten seconds.
    Node* n = node();
    ActionList links;
    // Each link is 15 frames long, 600 in all. Starting each link a frame late, or dropping the
    // time left over at a link's end, would add up over forty of them.
    for (int i = 0; i < 40; ++i) links.push_back(moveBy(0.25f, {1, 0}));
    n->runAction(seq(links));
    EXPECT_EQ(framesUntilIdle(n), 600);
    EXPECT_NEAR(n->positionX(), 40, 1e-3f);
}

TEST_F(EngineActions, SpawnEndsWithItsLongestPart) {
    Node* n = node();
    n->runAction(spawn(scaleTo(0.5f, 2), fadeTo(1, 0)));
    // The scaling is done after 30 frames and has to hold its value for the 30 that the fade still
    // needs.
    EXPECT_EQ(framesUntilIdle(n), 60);
    EXPECT_EQ(n->scaleX(), 2);
    EXPECT_EQ(n->opacity(), 0);
}

TEST_F(EngineActions, RepeatAndForever) {
    Node* n = node();
    int calls = 0;
    // The repeat ends after three rounds of 6 frames, so the node does become idle and
    // framesUntilIdle can be used.
    n->runAction(repeat(seq(delay(0.1f), call([&] { ++calls; })), 3));
    framesUntilIdle(n);
    EXPECT_EQ(calls, 3);

    Node* m = node();
    int ticks = 0;
    m->runAction(forever(seq(delay(0.5f), call([&] { ++ticks; }))));
    // A fixed time, since this action never ends: ten seconds hold exactly 20 rounds of half a
    // second, and the last one must not slip into the next frame.
    d.wait(10);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(m->numberOfRunningActions(), 1u);
}

TEST_F(EngineActions, ForeverOfAnInstantActionRunsOncePerFrame) {
    Node* n = node();
    int calls = 0;
    // The repeated action takes no time, so repeating until the frame's time is used up would
    // never return; one round a frame is the rule.
    n->runAction(forever(call([&] { ++calls; })));
    d.step(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(EngineActions, ReverseUndoesRelativeActions) {
    Node* n = node();
    n->setPosition(100, 100);
    ActionPtr there = seq(moveBy(0.5f, {30, -10}), scaleBy(0.5f, 2), rotateBy(0.5f, 45));
    // Halfway the node stands at 130,90 with scale 2 and rotation 45; the reversed half has to
    // undo all three.
    n->runAction(seq(there, reverse(there)));
    framesUntilIdle(n);
    EXPECT_NEAR(n->positionX(), 100, 1e-3f);
    EXPECT_NEAR(n->positionY(), 100, 1e-3f);
    EXPECT_NEAR(n->scaleX(), 1, 1e-5f);
    EXPECT_NEAR(n->rotation(), 0, 1e-3f);
    // An absolute move does not know where it will start from, so it has no reverse and the result
    // is null.
    EXPECT_FALSE(reverse(moveTo(1, {0, 0})));
}

TEST_F(EngineActions, BlinkTogglesAndRestoresVisibility) {
    for (bool startVisible : {true, false}) {
        Node* n = node();
        n->setVisible(startVisible);
        n->runAction(blink(1, 4));
        int changes = 0;
        bool last = n->isVisible();
        for (int i = 0; i < 60; ++i) {
            d.step();
            if (n->isVisible() != last) ++changes, last = n->isVisible();
        }
        // Four blinks are eight halves with seven borders between them. Whether the very start or
        // end adds a change is left open.
        EXPECT_GE(changes, 7);
        EXPECT_EQ(n->isVisible(), startVisible);
    }
}

TEST_F(EngineActions, ActionsOnANodeOffStageWaitUntilItEnters) {
    auto n = Node::create();
    n->setPosition(0, 0);
    n->runAction(moveTo(1, {60, 0}));
    d.step(30);
    EXPECT_EQ(n->positionX(), 0);
    scene_->addChild(n);
    // Ends at 30 and not 60: the 30 frames spent off stage must not count as time already run.
    d.step(30);
    EXPECT_NEAR(n->positionX(), 30, 1e-3f);
}

TEST_F(EngineActions, StoppingOrRemovingCancelsPendingCallbacks) {
    int calls = 0;
    Node* a = node();
    a->runAction(seq(delay(0.5f), call([&] { ++calls; })));
    Node* b = node();
    b->runAction(seq(delay(0.5f), call([&] { ++calls; })));
    // Ten of the 30 frames before the callbacks are due, so both are still pending when they are
    // cancelled.
    d.step(10);
    a->stopAllActions();
    // b may be freed by this call, so it is not used again below.
    b->removeFromParent(true);
    d.wait(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(EngineActions, RemovingANodeFromItsOwnCallbackIsSafe) {
    // Under the sanitizer build this catches any use of the node after it is freed.
    int after = 0;
    for (int i = 0; i < 3; ++i) {
        Node* n = node();
        // The callback drops the node while its own sequence is running. The link after it must
        // not run, which is what the count of zero checks.
        n->runAction(seq(delay(0.1f), call([](Node* self) { self->removeFromParent(true); }),
                         call([&] { ++after; })));
        // A second, endless action on the same node, so that the removal also has to deal with an
        // action other than the one making the call.
        n->runAction(forever(rotateBy(1, 90)));
    }
    d.wait(1);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(scene_->children().empty());
}

TEST_F(EngineActions, StoppingAndRestartingFromACallback) {
    Node* n = node();
    n->setPosition(0, 0);
    n->runAction(seq(delay(0.1f), call([](Node* self) {
                         // Stops the very sequence this callback belongs to, so its last link, the
                         // move to -100, must never start. The new move takes its place and is
                         // done well within the second.
                         self->stopAllActions();
                         self->runAction(moveTo(0.5f, {100, 0}));
                     }),
                     moveTo(10, {-100, 0})));
    d.wait(1);
    EXPECT_EQ(n->positionX(), 100);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(EngineActions, LongCompositionsKeepTheirLinksInOrderAndSkipNulls) {
    std::string order;
    // The letter is captured by value because the parameter is gone when the action runs; the
    // shared string is captured by reference.
    auto mark = [&](char c) { return call([&order, c] { order += c; }); };
    ActionPtr none;
    ActionPtr steps = seq(mark('a'), none, mark('b'), moveBy(0.1f, {5, 0}), mark('c'), none,
                          mark('d'), moveBy(0.1f, {5, 0}), mark('e'));
    // Taken before the original runs, so the second run below starts from a fresh copy.
    ActionPtr again = steps->clone();
    Node* n = node();
    n->runAction(
        seq(steps, reverse(seq(moveBy(0.1f, {1, 0}), moveBy(0.1f, {2, 0}), none,
                               moveBy(0.1f, {3, 0}), moveBy(0.1f, {4, 0}), moveBy(0.1f, {5, 0})))));
    framesUntilIdle(n);
    EXPECT_EQ(order, "abcde");
    // The first part moves 5 twice. The reversed part takes back 1+2+3+4+5, so the node ends at
    // -5.
    EXPECT_NEAR(n->positionX(), 10 - 15, 1e-3f);

    steps = nullptr;  // the clone owns links of its own
    n->runAction(again);
    framesUntilIdle(n);
    EXPECT_EQ(order, "abcdeabcde");

    Node* m = node();
    m->runAction(spawn(scaleTo(0.2f, 2), none, fadeTo(0.3f, 0), rotateTo(0.1f, 30), mark('s'),
                       moveTo(0.5f, {7, 7}), blink(0.4f, 2)));
    // The longest part, the half-second move, decides: 30 frames, with the null part adding
    // nothing.
    EXPECT_EQ(framesUntilIdle(m), 30);
    EXPECT_EQ(m->scaleX(), 2);
    EXPECT_EQ(m->opacity(), 0);
    EXPECT_EQ(m->rotation(), 30);
    EXPECT_EQ(m->position(), Vec2(7, 7));
    EXPECT_EQ(order, "abcdeabcdes");
}

TEST_F(EngineActions, CallbacksKeepWhatTheyCaptureWhateverItsSize) {
    // Twenty ints, 80 bytes with the usual 4-byte int, to force a callable that is too large for
    // storage inside the action.
    struct Big {
        int v[20];
    } big{};
    for (int i = 0; i < 20; ++i) big.v[i] = i;
    std::function<int()> seven = [] { return 7; };
    std::function<void()> empty;
    void (*noFunction)(Node*) = nullptr;
    int got = 0;
    struct Case {
        const char* what;
        ActionPtr action;
        int expected;
    } cases[] = {
        {"a reference", call([&got] { got = 1; }), 1},
        {"a std::function", call([&got, seven] { got = seven(); }), 7},
        {"more than fits in place", call([&got, big] {
             for (int x : big.v) got += x;
         }),
         190},
        {"with the node", call([&got, seven](Node* n) { got = seven() + n->tag(); }), 7 + 3},
        {"an empty std::function", call(empty), 0},
        {"a null function pointer", call(noFunction), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run a clone after the original is gone: each must own its own copy of the callable.
        ActionPtr copy = c.action->clone();
        c.action = nullptr;
        // Has to be cleared each round, because the case with the large capture adds to it: 0 to
        // 19 sum to 190 only when starting from 0.
        got = 0;
        Node* n = node();
        // The callback that receives the node adds this tag, giving 7 + 3.
        n->setTag(3);
        n->runAction(copy);
        d.step();
        EXPECT_EQ(got, c.expected);
    }
}

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
TEST(EngineActionStorage, AFreedActionIsNotMistakenForALiveOne) {
    // Finished actions' memory is reused: a stale pointer must still fail loudly (reported by
    // the sanitizer, or a crash on the pattern freed actions are filled with).
#if defined(__SANITIZE_ADDRESS__)
    const char* report = "use-after-poison";
#else
    const char* report = "";
#endif
    // The block runs in a child process, so its crash counts as the expected result and the test
    // run goes on. The temporary owner of the action is gone at the end of its statement, leaving
    // the pointer stale; volatile and the printing keep the read from being optimised away.
    EXPECT_DEATH(
        {
            Action* volatile stale = moveTo(1, {2, 3}).get();
            std::printf("%f\n", static_cast<double>(stale->duration()));
        },
        report);
}
#endif
