// Hearing what the engine plays without a sound card: OpenAL Soft's wave-file writer records
// the mixed output in real time, and these helpers read it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tdm::openal::testing {

// Points OpenAL Soft at its wave writer (16-bit stereo, 44.1 kHz) writing a file of this
// process's own. Must run before the first device opens: OpenAL reads its configuration once.
void useWaveOutput();
const std::filesystem::path& waveOutputFile();
constexpr int kOutputRate = 44100;

// Frames written so far: a mark to measure from.
std::size_t outputFrames();
// The output between two marks, channels averaged, in [-1, 1].
std::vector<float> outputBetween(std::size_t from, std::size_t to);

// Lets wall time pass while the writer records; `each` (if given) runs about every 1/60 s.
template <typename F>
void during(double seconds, F&& each);
void during(double seconds);

double rms(const std::vector<float>& samples);
// The strength of one frequency in the samples (Goertzel), as an amplitude.
double toneLevel(const std::vector<float>& samples, double hz);

// A mono 16-bit WAV of a sine of `hz` (a whole number of cycles, so it loops seamlessly).
std::string sineWav(double hz, double seconds, double amplitude = 0.5, int rate = 22050);

}  // namespace tdm::openal::testing

#include <chrono>
#include <thread>

namespace tdm::openal::testing {
template <typename F>
void during(double seconds, F&& each) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration<double>(seconds);
    while (clock::now() < end) {
        each();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}
}  // namespace tdm::openal::testing
