// How many fixed game steps a phone frame runs. The game is written for steps of exactly
// 1/60 s, but a phone asks for frames at its display's rate (60, 90, 120 Hz, or slower when
// busy), so each frame runs as many steps as the monotonic clock says have passed since the
// last one: none, one or several. The remainder carries over, so the game keeps the clock's
// pace exactly over any number of frames.
//
// After a long stall (a debugger pause, a phone that froze the app) the game does not race to
// catch up: at most kMaxSteps run, and the rest of the stall is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace tdm::jni {

class FramePacer {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    static constexpr int kStepsPerSecond = 60;
    // A frame that late (1/12 s) is a stall, not a slow phone.
    static constexpr int kMaxSteps = 5;

    static std::chrono::nanoseconds steadyNow() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }

    explicit FramePacer(Clock clock = steadyNow) : clock_(std::move(clock)) {}

    // Another time source, for tests; the next frame measures from it anew.
    void setClock(Clock clock) {
        clock_ = clock ? std::move(clock) : Clock(steadyNow);
        restart();
    }

    // The next frame runs exactly one step and starts measuring from there: after a new
    // surface or coming back from the background, the time in between is not game time.
    void restart() { started_ = false; }

    // The steps due for a frame that starts now.
    int stepsDue() {
        const int64_t now = clock_().count();
        if (!started_) {
            started_ = true;
            last_ = now;
            owed_ = 0;
            return 1;
        }
        // A clock that runs backwards (it must not, but a host's may) adds no time.
        const int64_t elapsed = now > last_ ? now - last_ : 0;
        last_ = now;
        // Counted in 1/(60 * 10^9) s, so whole steps and the carried remainder are exact.
        constexpr int64_t kStep = 1'000'000'000;
        // Clamped to a second (already past kMaxSteps) before multiplying: a stall of centuries
        // must not overflow.
        constexpr int64_t kSecond = 1'000'000'000;
        owed_ += (elapsed < kSecond ? elapsed : kSecond) * kStepsPerSecond;
        const int64_t steps = owed_ / kStep;
        if (steps > kMaxSteps) {
            owed_ = 0;
            return kMaxSteps;
        }
        owed_ -= steps * kStep;
        return static_cast<int>(steps);
    }

private:
    Clock clock_;
    bool started_ = false;
    int64_t last_ = 0;
    int64_t owed_ = 0;
};

// The library's pacer: nativeRender asks it how many steps to run.
FramePacer& framePacer();

}  // namespace tdm::jni
