/*
 * Turns the bytes of a WAV file into a stream of 16-bit samples. openWav walks the chunks once,
 * has readFormat check the format and fill a Layout, notes where the samples lie and hands both
 * bytes and layout to a WavStream. The stream keeps the bytes as they came and converts samples
 * through sampleAt only when read asks for them. The limits readFormat sets are what let the
 * reading code divide and index without checks of its own.
 */
#include "platform/openal/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tdm::openal {
namespace {

// Low byte first, whatever the machine's own order: 0x34 0x12 gives 0x1234. The casts to uint8_t
// keep a negative char from spreading its sign over the high byte. The caller makes sure that at +
// 1 lies inside b.
uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}
uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<uint32_t>(le16(b, at)) | static_cast<uint32_t>(le16(b, at + 2)) << 16;
}

enum class Encoding { Int, Float };

struct Layout {
    Encoding encoding = Encoding::Int;
    int channels = 0;
    int rate = 0;
    int bytesPerSample = 0;
    // Counted from the first byte of the file, not of the chunk.
    std::size_t dataStart = 0;
    std::size_t dataFrames = 0;
};

// Full scale 1.0 becomes 32767 and -1.0 becomes -32767; 0.5 gives 16383.5, which rounds away from
// zero to 16384.
int16_t clampToInt16(double v) {
    if (!(v == v)) return 0;  // NaN
    // Clamped before rounding: a value past what a long holds (an infinity, 1e30) has no
    // rounding, and came out as the loudest negative sample whatever its sign.
    return static_cast<int16_t>(std::lround(std::clamp(v * 32767.0, -32768.0, 32767.0)));
}

int16_t sampleAt(std::string_view b, std::size_t at, const Layout& l) {
    if (l.encoding == Encoding::Float) {
        if (l.bytesPerSample == 4) {
            uint32_t bits = le32(b, at);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return clampToInt16(f);
        }
        uint64_t bits = static_cast<uint64_t>(le32(b, at)) | static_cast<uint64_t>(le32(b, at + 4))
                                                                 << 32;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return clampToInt16(d);
    }
    switch (l.bytesPerSample) {
        case 1:  // 8-bit WAV is unsigned
            // Moves the middle value 128 to silence and widens the rest: 0 gives -32768, 255 gives
            // 127 * 256 = 32512.
            return static_cast<int16_t>((static_cast<uint8_t>(b[at]) - 128) * 256);
        case 2:
            return static_cast<int16_t>(le16(b, at));
        default:  // 24 and 32 bits: the top 16 bits are the sample
            // The high bytes come last, so the read starts at byte 1 of a 24-bit sample and byte 2
            // of a 32-bit one. The lower bits are dropped, not rounded.
            return static_cast<int16_t>(
                le16(b, at + static_cast<std::size_t>(l.bytesPerSample) - 2));
    }
}

class WavStream : public SoundStream {
public:
    WavStream(std::string bytes, Layout layout) : bytes_(std::move(bytes)), layout_(layout) {}

    int channels() const override { return layout_.channels; }
    int rate() const override { return layout_.rate; }
    const std::string& error() const override { return error_; }
    bool rewind() override {
        frame_ = 0;
        return true;
    }

    std::size_t read(std::span<int16_t> out) override {
        const auto ch = static_cast<std::size_t>(layout_.channels);
        const auto frameBytes = ch * static_cast<std::size_t>(layout_.bytesPerSample);
        // Whole frames only: with 2 frames left and room for 7 stereo samples this is min(3, 2) =
        // 2, and the rest of out is untouched. frame_ never passes dataFrames, so the subtraction
        // cannot wrap, and at the end read returns 0.
        std::size_t frames = std::min(out.size() / ch, layout_.dataFrames - frame_);
        std::size_t at = layout_.dataStart + frame_ * frameBytes;
        for (std::size_t i = 0; i < frames * ch;
             ++i, at += static_cast<std::size_t>(layout_.bytesPerSample))
            out[i] = sampleAt(bytes_, at, layout_);
        frame_ += frames;
        return frames;
    }

private:
    std::string bytes_;
    Layout layout_;
    std::size_t frame_ = 0;
    std::string error_;
};

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Reads the "fmt " chunk's fields into the layout.
bool readFormat(std::string_view fmt, Layout& l, std::string* error) {
    // The last field read from a plain format chunk is the sample size, in bytes 14 and 15.
    if (fmt.size() < 16) return fail(error, "WAV format chunk too short");
    uint16_t tag = le16(fmt, 0);
    const uint16_t bits = le16(fmt, 14);
    constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    // The extensible layout names the real encoding in the first two bytes of its sub-format.
    if (tag == kExtensible) {
        if (fmt.size() < 26) return fail(error, "WAV extensible format chunk too short");
        tag = le16(fmt, 24);
    }
    if (tag == kPcm) {
        l.encoding = Encoding::Int;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return fail(error, "unsupported WAV sample size: " + std::to_string(bits) + " bits");
    } else if (tag == kFloat) {
        l.encoding = Encoding::Float;
        if (bits != 32 && bits != 64)
            return fail(error, "unsupported WAV float size: " + std::to_string(bits) + " bits");
    } else {
        return fail(error, "unsupported WAV encoding " + std::to_string(tag) +
                               " (only PCM and float are read)");
    }
    l.channels = le16(fmt, 2);
    // Refusing zero channels here also keeps read and openWav from dividing by zero.
    if (l.channels < 1 || l.channels > 2)
        return fail(error, "unsupported WAV channel count: " + std::to_string(l.channels));
    const uint32_t rate = le32(fmt, 4);
    if (rate == 0 || rate > 768000)
        return fail(error, "unsupported WAV sample rate: " + std::to_string(rate));
    l.rate = static_cast<int>(rate);
    // The sizes let through above are multiples of 8, so this is 1 to 4 for integers and 4 or 8
    // for float.
    l.bytesPerSample = bits / 8;
    return true;
}

}  // namespace

std::unique_ptr<SoundStream> openWav(std::string bytes, std::string* error) {
    // A view into bytes, so bytes may be moved away only after the last use of b.
    std::string_view b = bytes;
    if (!looksLikeWav(b)) {
        fail(error, "not a RIFF/WAVE file");
        return nullptr;
    }
    Layout layout;
    bool haveFormat = false, haveData = false;
    std::size_t dataBytes = 0;
    // Chunks follow the 12-byte RIFF header; each is padded to an even length.
    for (std::size_t at = 12; at + 8 <= b.size() && !haveData;) {
        std::string_view id = b.substr(at, 4);
        const std::size_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap; a chunk's
        // claimed size is cut to what is there.
        const std::size_t available = std::min(size, b.size() - body);
        if (id == "fmt ") {
            if (!readFormat(b.substr(body, available), layout, error)) return nullptr;
            haveFormat = true;
        } else if (id == "data") {
            // The walk stops at the first data chunk, so a format chunk after it would not be
            // seen.
            if (!haveFormat) {
                fail(error, "WAV data before its format chunk");
                return nullptr;
            }
            layout.dataStart = body;
            dataBytes = available;  // a truncated file plays as far as it goes
            haveData = true;
        }
        if (size > b.size() - body) break;
        // A chunk at 12 with 5 bytes has its body at 20, and the next chunk starts at 20 + 5 + 1 =
        // 26.
        at = body + size + (size & 1);
    }
    if (!haveFormat) {
        fail(error, "WAV file without a format chunk");
        return nullptr;
    }
    if (!haveData) {
        fail(error, "WAV file without a data chunk");
        return nullptr;
    }
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
    layout.dataFrames = dataBytes / (static_cast<std::size_t>(layout.channels) *
                                     static_cast<std::size_t>(layout.bytesPerSample));
    return std::make_unique<WavStream>(std::move(bytes), layout);
}

}  // namespace tdm::openal
