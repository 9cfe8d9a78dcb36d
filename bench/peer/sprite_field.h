// The scene both many-sprite programs draw, so that they draw the same thing: N copies of one
// 32 x 32 texture with soft round edges, each gliding to and fro along its own line and turning
// at its own pace, in a 640 x 960 window, a fixed 1/60 s of motion a frame. No library here:
// one program includes it with our engine, the other with the peer library.
//
// Both programs take the same arguments and print the same line:
//   PROGRAM N FRAMES
//   sprites N frames F median_ms M mean_ms A cpu_ms C renderer NAME
// after a warm-up of kWarmupFrames; the frame time is taken from the start of one frame to the
// start of the next: moving, drawing and presenting all of it. cpu_ms is the processor time the
// process spent per measured frame (all its threads), which other programs on a shared machine
// disturb less than they disturb the wall clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace sprite_field {

inline constexpr int kWidth = 640, kHeight = 960;
inline constexpr int kTextureSize = 32;
inline constexpr double kFrameSeconds = 1.0 / 60;
inline constexpr int kWarmupFrames = 10;

// One sprite's motion, in points with y up: from (x, y) to (x + dx, y + dy) in `glide` seconds
// and back in as many; a full turn clockwise every `turn` seconds.
struct Motion {
    float x, y, dx, dy, glide, turn;
};

inline Motion motion(int i) {
    // A small fixed generator: both programs get the same field without sharing a library.
    uint32_t s = 2654435761u * static_cast<uint32_t>(i + 1);
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s % 10000) / 10000.0f;
    };
    Motion m;
    m.x = 16 + next() * (kWidth - 32);
    m.y = 16 + next() * (kHeight - 32);
    m.dx = (next() - 0.5f) * 200;
    m.dy = (next() - 0.5f) * 200;
    m.glide = 0.5f + next() * 1.5f;
    m.turn = 1.0f + next() * 3.0f;
    return m;
}

// Where the motion has a sprite `t` seconds in: offset along its line and angle in degrees.
inline void at(const Motion& m, double t, float& x, float& y, float& degrees) {
    double phase = std::fmod(t, 2.0 * m.glide) / m.glide;  // 0..2: out, then back
    auto k = static_cast<float>(phase <= 1 ? phase : 2 - phase);
    x = m.x + m.dx * k;
    y = m.y + m.dy * k;
    degrees = static_cast<float>(std::fmod(360.0 * t / m.turn, 360.0));
}

// RGBA bytes of the texture: a round blob, opaque inside, its edge fading out.
inline void texel(int x, int y, uint8_t rgba[4]) {
    float dx = (static_cast<float>(x) + 0.5f) / kTextureSize * 2 - 1;
    float dy = (static_cast<float>(y) + 0.5f) / kTextureSize * 2 - 1;
    float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 4, 0.0f, 1.0f);
    rgba[0] = static_cast<uint8_t>(80 + 160 * x / kTextureSize);
    rgba[1] = static_cast<uint8_t>(200 - 100 * y / kTextureSize);
    rgba[2] = 220;
    rgba[3] = static_cast<uint8_t>(255 * edge);
}

struct Arguments {
    int sprites = 1000;
    int frames = 300;
};

inline bool parse(int argc, char** argv, Arguments& a) {
    if (argc != 3) return false;
    a.sprites = std::atoi(argv[1]);
    a.frames = std::atoi(argv[2]);
    return a.sprites > 0 && a.frames > 0;
}

// Start times of each frame after the warm-up, and the line both programs print.
class FrameClock {
public:
    using Clock = std::chrono::steady_clock;
    void frameStarts() {
        starts_.push_back(Clock::now());
        cpu_.push_back(processSeconds());
    }

    void report(int sprites, const std::string& renderer) const {
        std::vector<double> ms;
        for (size_t i = 1; i < starts_.size(); ++i)
            ms.push_back(
                std::chrono::duration<double, std::milli>(starts_[i] - starts_[i - 1]).count());
        if (ms.empty()) return;
        double mean = 0;
        for (double v : ms) mean += v;
        mean /= static_cast<double>(ms.size());
        double cpu = (cpu_.back() - cpu_.front()) * 1000 / static_cast<double>(ms.size());
        std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
        std::printf("sprites %d frames %zu median_ms %.4f mean_ms %.4f cpu_ms %.4f renderer %s\n",
                    sprites, ms.size(), ms[ms.size() / 2], mean, cpu, renderer.c_str());
        std::fflush(stdout);
    }

private:
    static double processSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
    std::vector<Clock::time_point> starts_;
    std::vector<double> cpu_;
};

// Frames to run in all: the warm-up, the measured ones, and one more start to end the last.
inline int totalFrames(const Arguments& a) {
    return kWarmupFrames + a.frames + 1;
}

}  // namespace sprite_field
