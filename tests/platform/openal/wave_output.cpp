/*
 * Points OpenAL Soft at a config and a wave file in the temp folder, both named by process id,
 * then measures what lands in the wave file. useWaveOutput has to come before a device opens;
 * after that outputFrames gives a mark, and outputBetween turns the frames between two marks into
 * mono floats for rms and toneLevel. Both readers open the file afresh on each call, so they see
 * it as it grows. sineWav goes the other way and builds a WAV in memory.
 */
#include "tests/platform/openal/wave_output.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>

namespace tdm::openal::testing {
namespace {

std::filesystem::path tempFile(const std::string& suffix) {
    return std::filesystem::temp_directory_path() /
           ("tandrimo-openal-" + std::to_string(getpid()) + suffix);
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Where the writer's samples start: just after the "data" chunk header. Its size field is
// only filled in when the device closes, so the file's length is what counts meanwhile.
std::size_t dataStart(const std::string& bytes) {
    // The search starts past the 12 bytes that open a RIFF file, and a match beyond byte 200 is
    // refused as too far in to be the header.
    std::size_t at = bytes.find("data", 12);
    return at == std::string::npos || at > 200 ? std::string::npos : at + 8;
}

}  // namespace

const std::filesystem::path& waveOutputFile() {
    static const std::filesystem::path file = tempFile(".wav");
    return file;
}

void useWaveOutput() {
    static const std::filesystem::path conf = [] {
        std::filesystem::path c = tempFile(".conf");
        std::ofstream(c) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = "
                         << kOutputRate << "\n[wave]\nfile = " << waveOutputFile().string() << "\n";
        return c;
    }();
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    // Registered after both static paths are built, so it runs before they are destroyed. The
    // error code keeps a failed remove from throwing during exit.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove(conf, ec);
        if (!std::getenv("TANDRIMO_KEEP_WAVE")) std::filesystem::remove(waveOutputFile(), ec);
    });
}

std::size_t outputFrames() {
    std::error_code ec;
    auto size = std::filesystem::file_size(waveOutputFile(), ec);
    if (ec) return 0;
    std::string head = readAll(waveOutputFile()).substr(0, 200);
    std::size_t start = dataStart(head);
    if (start == std::string::npos || size < start) return 0;
    // Two channels of two bytes make 4 bytes a frame, and a half-written frame is rounded away:
    // 1046 bytes with samples from 44 give 250.
    return (size - start) / 4;
}

std::vector<float> outputBetween(std::size_t from, std::size_t to) {
    std::string bytes = readAll(waveOutputFile());
    std::size_t start = dataStart(bytes);
    std::vector<float> out;
    if (start == std::string::npos) return out;
    for (std::size_t f = from; f < to; ++f) {
        std::size_t at = start + f * 4;
        if (at + 4 > bytes.size()) break;
        // Without the casts to uint8_t, a low byte of 0x80 or more would sign-extend over the high
        // one.
        auto sample = [&](std::size_t i) {
            return static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                        static_cast<uint8_t>(bytes[i + 1]) << 8);
        };
        // Averages and scales in one step: 16384 in both channels gives 32768 / 65536 = 0.5.
        out.push_back((sample(at) + sample(at + 2)) / 65536.0f);
    }
    return out;
}

void during(double seconds) {
    during(seconds, [] {});
}

double rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double toneLevel(const std::vector<float>& samples, double hz) {
    if (samples.empty()) return 0;
    const double w = 2 * std::numbers::pi * hz / kOutputRate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // Over whole cycles a sine of amplitude A gives a root of A * n / 2, hence the 2 / n. Rounding
    // can push a power near zero below it, so it is clamped first.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

std::string sineWav(double hz, double seconds, double amplitude, int rate) {
    const auto frames = static_cast<uint32_t>(seconds * rate);
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
        return s;
    };
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * std::numbers::pi * hz * i / rate);
        // The amplitude must stay within 1, or the value no longer fits 16 bits.
        data += le(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
    }
    const auto r = static_cast<uint32_t>(rate);
    // The 36 counts the header bytes after the size field: 1 s at 22050 Hz is 44100 data bytes, so
    // the field holds 44136.
    return "RIFF" + le(36 + static_cast<uint32_t>(data.size()), 4) + "WAVE" + "fmt " + le(16, 4) +
           le(1, 2) + le(1, 2) + le(r, 4) + le(r * 2, 4) + le(2, 2) + le(16, 2) + "data" +
           le(static_cast<uint32_t>(data.size()), 4) + data;
}

}  // namespace tdm::openal::testing
