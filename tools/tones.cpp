/*
 * Turns an asset path into a complete WAV file held in a string. Both generators hash the path to
 * choose a pitch, fill a buffer of doubles nominally within -1 to 1, and pass it to one shared
 * writer that adds the header and quantises. No state is kept between calls, so a given path
 * yields the same sound again.
 */
#include "tools/tones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/placeholder_art.h"

namespace tdm::tools {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 is written as 34 12.
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xffff));
    put16(s, static_cast<uint16_t>(v >> 16));
}

std::string wav(const std::vector<double>& samples) {
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, hence 36 rather than the full 44 of header.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, kToneSampleRate);
    put32(s, kToneSampleRate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (double v : samples) {
        // Clamping must come before the narrowing to int16_t, or a loud sample would wrap to the
        // opposite sign.
        long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
        put16(s, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return s;
}

}  // namespace

double toneFrequency(std::string_view path) {
    // Spread over two octaves on a continuous scale; 20 bits of the hash keep neighbours apart.
    double u = static_cast<double>(stableHash(path) >> 44) / static_cast<double>(1 << 20);
    // u stays below 1, so 0 gives 330 Hz, 0.5 gives 660 and 1320 is approached but not reached.
    return 330.0 * std::pow(2.0, 2.0 * u);
}

std::string toneWav(std::string_view path) {
    const double f = toneFrequency(path);
    const int n = kToneSampleRate * 15 / 100;
    const double attack = 0.006;
    std::vector<double> samples(n);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kToneSampleRate;
        // Counting from n - 1 makes the envelope exactly zero on the last sample, as t does on the
        // first.
        double remaining = static_cast<double>(n - 1 - i) / kToneSampleRate;
        double envelope = std::min({1.0, t / attack, remaining / attack}) * std::exp(-t * 14);
        double v = std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t);
        samples[i] = 0.45 * envelope * v;
    }
    return wav(samples);
}

std::string musicLoopWav(std::string_view path) {
    constexpr int kSeconds = 4;
    constexpr int n = kToneSampleRate * kSeconds;
    uint64_t h = stableHash(path);
    // A root between A3 and G#4, then its major third and fifth.
    double root = 220.0 * std::pow(2.0, static_cast<double>(h % 12) / 12.0);
    const double ratios[] = {1.0, std::pow(2.0, 4 / 12.0), std::pow(2.0, 7 / 12.0), 2.0};
    const double gains[] = {0.12, 0.09, 0.09, 0.04};
    std::vector<double> cycles;
    // Rounding to whole cycles closes the loop at the cost of at most 1/8 Hz: a 220 Hz root's
    // third needs 1108.73 cycles and gets 1109, or 277.25 Hz.
    for (double r : ratios) cycles.push_back(std::round(root * r * kSeconds));
    std::vector<double> samples(n);
    for (int i = 0; i < n; ++i) {
        double phase = static_cast<double>(i) / n;  // 0..1 over the loop
        double v = 0;
        for (std::size_t k = 0; k < cycles.size(); ++k)
            v += gains[k] * std::sin(kTwoPi * cycles[k] * phase);
        // One slow swell per loop keeps it from sounding like a test tone.
        samples[i] = v * (0.8 + 0.2 * std::sin(kTwoPi * phase));
    }
    return wav(samples);
}

}  // namespace tdm::tools
