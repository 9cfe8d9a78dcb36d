// The phone library's frame pacing: game steps of 1/60 s by the monotonic clock, whatever
// rate the display asks for frames at.
#include "platform/jni/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

using tdm::jni::FramePacer;

namespace {

constexpr int64_t kSecond = 1'000'000'000;

// A pacer on a clock the test moves.
struct PacedDisplay {
    int64_t now = 5 * kSecond;
    FramePacer pacer{[this] { return std::chrono::nanoseconds(now); }};

    // Frames `apart` nanoseconds apart; the steps they ran in all.
    int64_t frames(int count, int64_t apart) {
        int64_t steps = 0;
        for (int i = 0; i < count; ++i) {
            now += apart;
            steps += pacer.stepsDue();
        }
        return steps;
    }
};

TEST(FramePacer, StepsFollowTheClockAtAnyDisplayRate) {
    struct Case {
        int hertz;
        int64_t steps;  // in two seconds
    } cases[] = {{60, 120}, {90, 120}, {120, 120}, {144, 120}, {30, 120}, {24, 120}};
    for (const Case& c : cases) {
        PacedDisplay display;
        EXPECT_EQ(display.pacer.stepsDue(), 1) << "the first frame runs one step";
        // A frame rate that does not divide 10^9 ns leaves a remainder every frame: it must
        // carry over, not be lost or rounded up.
        const int64_t apart = kSecond / c.hertz;
        const int64_t steps = display.frames(2 * c.hertz, apart);
        EXPECT_NEAR(static_cast<double>(steps), static_cast<double>(c.steps), 1.0)
            << c.hertz << " Hz";
    }
}

TEST(FramePacer, At120HzEveryOtherFrameRunsAStep) {
    PacedDisplay display;
    display.pacer.stepsDue();
    int pattern[6];
    for (int& steps : pattern) {
        display.now += kSecond / 120 + 1;
        steps = display.pacer.stepsDue();
    }
    EXPECT_EQ(pattern[0] + pattern[1], 1);
    EXPECT_EQ(pattern[2] + pattern[3], 1);
    EXPECT_EQ(pattern[4] + pattern[5], 1);
}

TEST(FramePacer, ASlowFrameCatchesUpAndAStallIsCapped) {
    struct Case {
        int64_t late;
        int steps;
    } cases[] = {
        {kSecond / 20 + 1, 3},  // a busy phone: 3 steps, nothing lost
        {FramePacer::kMaxSteps * kSecond / 60 + 1, FramePacer::kMaxSteps},
        {2 * kSecond, FramePacer::kMaxSteps},       // a debugger pause
        {int64_t{1} << 62, FramePacer::kMaxSteps},  // no overflow on an absurd gap
    };
    for (const Case& c : cases) {
        PacedDisplay display;
        display.pacer.stepsDue();
        display.now += c.late;
        EXPECT_EQ(display.pacer.stepsDue(), c.steps) << c.late << " ns late";
        // After a stall the rest of it is dropped: the next frame runs by its own time.
        EXPECT_EQ(display.frames(1, kSecond / 60 + 1), 1) << c.late << " ns late";
    }
}

TEST(FramePacer, RestartAndABackwardClockAddNoTime) {
    PacedDisplay display;
    display.pacer.stepsDue();
    display.now += 10 * kSecond;  // in the background
    display.pacer.restart();
    EXPECT_EQ(display.pacer.stepsDue(), 1);
    EXPECT_EQ(display.frames(1, kSecond / 120), 0);

    display.now -= kSecond;
    EXPECT_EQ(display.pacer.stepsDue(), 0);
    EXPECT_EQ(display.frames(1, kSecond / 120 + 1), 1) << "the half step owed is still owed";
}

}  // namespace
