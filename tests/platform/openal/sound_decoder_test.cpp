// The decoders: our WAV reader across the layouts it accepts and the files it refuses, mp3
// from memory through libmpg123, and the format told by the content.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/openal/mpg123/mp3_decoder.h"
#include "platform/openal/sound_decoder.h"
#include "platform/openal/wav_reader.h"
#include "tests/platform/openal/wave_output.h"

namespace tdm::openal {
namespace {

// Writes the low n bytes of v, lowest first: le(1000, 2) gives E8 03. n may be at most 8, since a
// shift by 64 bits or more is undefined.
std::string le(uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// The size field holds the length without the padding byte: the body "odd" is written with size 3
// but takes 4 bytes, so the next chunk starts at an even offset.
std::string chunk(std::string_view id, const std::string& body) {
    std::string c = std::string(id) + le(body.size(), 4) + body;
    if (body.size() & 1) c += '\0';
    return c;
}

std::string fmtBody(int tag, int channels, int rate, int bits) {
    // Bytes per frame across all channels: 16-bit stereo gives 4, and at 8000 Hz a byte rate of
    // 32000. Odd cases such as 4 bits mono come out as 0, which is fine for files meant to be
    // refused.
    const int align = channels * bits / 8;
    return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
           le(bits, 2);
}

std::string riff(const std::string& chunks) {
    // The RIFF size leaves out its own 8 bytes of header but counts the 4 of "WAVE".
    return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

std::string wav(int tag, int channels, int bits, const std::string& data, int rate = 8000) {
    return riff(chunk("fmt ", fmtBody(tag, channels, rate, bits)) + chunk("data", data));
}

// IEEE floats as a WAV stores them, little-endian.
template <typename Float>
std::string floats(std::initializer_list<Float> values) {
    using Bits = std::conditional_t<sizeof(Float) == 4, uint32_t, uint64_t>;
    std::string s;
    for (Float f : values) {
        Bits bits;
        // The bits are copied rather than cast, which would break the aliasing rules. 0.5f is
        // 0x3F000000 and is stored as 00 00 00 3F.
        std::memcpy(&bits, &f, sizeof bits);
        s += le(bits, sizeof bits);
    }
    return s;
}

Pcm decode(SoundDecoder& decoder, std::string bytes) {
    std::string error;
    std::optional<Pcm> pcm = decodeAll(decoder, std::move(bytes), &error);
    // Does not end the test: on failure an empty Pcm comes back, and the caller's comparisons then
    // fail under the name of their case.
    EXPECT_TRUE(pcm) << error;
    return pcm.value_or(Pcm{});
}

struct Layout {
    const char* name;
    std::string bytes;
    int channels;
    std::vector<int16_t> samples;
};

TEST(WavReader, ConvertsEveryLayoutTo16BitSamples) {
    // A 40-byte extensible format: the usual 16 bytes, an extension size of 22, 16 valid bits, a
    // mask for front left and right, then the 16-byte subformat. Its first two bytes say PCM and
    // the rest is filler, so the case passes only if the reader goes by those two.
    const std::string extensible16 = le(0xFFFE, 2) + le(2, 2) + le(8000, 4) + le(32000, 4) +
                                     le(4, 2) + le(16, 2) + le(22, 2) + le(16, 2) + le(3, 4) +
                                     le(1, 2) + std::string(14, 'x');
    // Integers keep their top 16 bits: 8-bit 0xFF becomes (255 - 128) * 256 = 32512, and 24-bit
    // 0x400000 becomes 0x4000 = 16384. Floats scale by 32768, so 0.5 becomes 16384, and 2.0 is
    // held at 32767. In the last case 1000 bytes are promised and 5 are there: two whole samples
    // are kept and the odd byte is dropped.
    const Layout cases[] = {
        {"16-bit mono", wav(1, 1, 16, le(1000, 2) + le(0x8000, 2)), 1, {1000, -32768}},
        {"8-bit is unsigned, an odd chunk padded",
         wav(1, 1, 8, std::string("\x80\xff\x00", 3)),
         1,
         {0, 32512, -32768}},
        {"24-bit keeps the top bits",
         wav(1, 1, 24, le(0x400000, 3) + le(0xC00000, 3)),
         1,
         {16384, -16384}},
        {"32-bit int", wav(1, 2, 32, le(0x7FFF0000u, 4) + le(0x00010000, 4)), 2, {32767, 1}},
        {"float clamps",
         wav(3, 1, 32, floats<float>({0.5f, 2.0f, -2.0f})),
         1,
         {16384, 32767, -32768}},
        {"64-bit float", wav(3, 1, 64, floats<double>({-0.5, 0.25})), 1, {-16384, 8192}},
        {"float past any rounding keeps its sign, NaN is silence",
         wav(3, 1, 32,
             floats<float>({std::numeric_limits<float>::infinity(), 1e30f,
                            -std::numeric_limits<float>::infinity(), -1e30f,
                            std::numeric_limits<float>::quiet_NaN()})),
         1,
         {32767, 32767, -32768, -32768, 0}},
        {"64-bit float past any rounding",
         wav(3, 2, 64, floats<double>({1e300, -1e300})),
         2,
         {32767, -32768}},
        {"extensible PCM stereo",
         riff(chunk("fmt ", extensible16) + chunk("data", le(7, 2) + le(8, 2))),
         2,
         {7, 8}},
        {"chunks before the data are skipped, odd ones padded",
         riff(chunk("LIST", "odd") + chunk("fmt ", fmtBody(1, 1, 8000, 16)) +
              chunk("fact", "1234") + chunk("data", le(5, 2))),
         1,
         {5}},
        {"a data chunk longer than the file plays as far as it goes",
         riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + "data" + le(1000, 4) + le(3, 2) + le(4, 2) +
              "z"),
         1,
         {3, 4}},
    };
    // One decoder serves all cases, so nothing of one file may linger into the next.
    WavDecoder decoder;
    for (const Layout& c : cases) {
        Pcm pcm = decode(decoder, c.bytes);
        EXPECT_EQ(pcm.channels, c.channels) << c.name;
        EXPECT_EQ(pcm.rate, 8000) << c.name;
        EXPECT_EQ(pcm.samples, c.samples) << c.name;
    }
}

TEST(WavReader, RefusesWhatItCannotRead) {
    const std::string pcm16 = chunk("fmt ", fmtBody(1, 1, 8000, 16));
    // Each reason is a piece of the expected message, so a file refused on other grounds fails the
    // test. Strings with zero bytes inside are given a length, or they would end at the first
    // zero.
    const std::pair<const char*, std::string> cases[] = {
        {"not a RIFF/WAVE file", std::string("RIFF\x10\0\0\0AVI LIST", 16)},
        {"not a RIFF/WAVE file", ""},
        {"without a format chunk", riff(chunk("LIST", "abcd"))},
        {"without a data chunk", riff(pcm16)},
        {"data before its format", riff(chunk("data", "ab") + pcm16)},
        {"encoding 2", wav(2, 1, 4, "ab")},
        {"channel count: 3", wav(1, 3, 16, "abcdef")},
        {"channel count: 0", wav(1, 0, 16, "ab")},
        {"sample rate: 0", wav(1, 1, 16, "ab", 0)},
        {"12 bits", wav(1, 1, 12, "ab")},
        {"float size: 16", wav(3, 1, 16, "ab")},
        {"too short", riff(chunk("fmt ", std::string("\x01\0\x01\0", 4)) + chunk("data", "ab"))},
        {"no samples", wav(1, 1, 16, "")},
    };
    WavDecoder decoder;
    for (const auto& [reason, bytes] : cases) {
        // Fresh for each case, so that a message left from the one before cannot match.
        std::string error;
        EXPECT_FALSE(decodeAll(decoder, bytes, &error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << reason << ": " << error;
    }
}

TEST(WavReader, ReadsInPiecesAndRewinds) {
    std::string bytes = testing::sineWav(441, 0.05);
    WavDecoder decoder;
    const Pcm whole = decode(decoder, bytes);
    std::string error;
    auto stream = openWav(bytes, &error);
    ASSERT_TRUE(stream);
    for (int pass = 0; pass < 2; ++pass) {
        // Seven does not divide the roughly 1100 samples, so the last read comes back short. The
        // count returned is in frames, which equals samples here because the file is mono.
        std::vector<int16_t> pieces, piece(7);
        while (std::size_t n = stream->read(piece))
            pieces.insert(pieces.end(), piece.begin(), piece.begin() + n);
        EXPECT_EQ(pieces, whole.samples) << pass;
        ASSERT_TRUE(stream->rewind());
    }
}

// Frames of silence written by hand (MPEG-1 layer III, 128 kbit/s, 44.1 kHz, mono): a header
// and zero side information, so every granule decodes to zeros.
std::string silentMp3(int frames) {
    // A frame of this kind is 144 * 128000 / 44100 = 417 bytes, rounded down, without padding: 4
    // of header and 413 zeros.
    std::string frame = std::string("\xFF\xFB\x90\xC0", 4) + std::string(417 - 4, '\0');
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

TEST(Mp3Decoder, DecodesFromMemoryAndRewinds) {
    std::string error;
    auto stream = openMp3(silentMp3(20), &error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->rate(), 44100);
    EXPECT_EQ(stream->channels(), 1);
    std::size_t first = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Smaller than the 1152 samples of one frame, so decoded frames have to be carried over
        // from one read to the next.
        std::vector<int16_t> buffer(1000);
        std::size_t frames = 0;
        bool silent = true;
        while (std::size_t n = stream->read(buffer)) {
            frames += n;
            for (std::size_t i = 0; i < n; ++i) silent = silent && buffer[i] == 0;
        }
        // A read of zero ends the loop whether the data ran out or decoding failed; the error text
        // tells the two apart.
        EXPECT_TRUE(stream->error().empty()) << stream->error();
        EXPECT_TRUE(silent);
        // Between half of the 20 frames and all of them, 11520 to 23040 samples, as a decoder may
        // drop some at the start. The exact count matters only in that the second pass must repeat
        // it.
        EXPECT_GE(frames, 10u * 1152);
        EXPECT_LE(frames, 20u * 1152);
        if (pass == 0)
            first = frames;
        else
            EXPECT_EQ(frames, first);
        ASSERT_TRUE(stream->rewind());
    }
}

// A damaged layer II file, as the fuzzer found it: once sought back to the start, one sample
// of the second pass came out unlike the first, so a looping track would not repeat itself.
TEST(Mp3Decoder, ARewindGivesTheSameSamplesAgain) {
    static const unsigned char kDamaged[] = {
        0xff, 0xfd, 0x14, 0xc0, 0x00, 0x00, 0xfe, 0x14, 0xc0, 0x00, 0x69, 0x00, 0x00, 0x00, 0x6f,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xfd, 0x80, 0x1b, 0x00, 0x00, 0x60, 0x60,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7f, 0x0e, 0xb5, 0x68, 0xd4, 0xb8, 0x00, 0x00, 0x6f,
        0x00, 0x00, 0xff, 0xfd, 0x14, 0xc0, 0x00, 0xff, 0xfd, 0x14, 0xc0, 0x00, 0x00, 0x6f, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xfd, 0x80, 0x1b, 0x00, 0x00, 0x60, 0x60, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x7f, 0x0e, 0xb5, 0x68, 0xd4, 0xb8, 0x00, 0x00, 0x6f, 0x00,
        0x00, 0xff, 0xfd, 0x14, 0xc0, 0x00, 0xff, 0xfd, 0x14, 0xc0,
    };
    std::string error;
    // The length is passed along because the data contains zero bytes.
    auto stream =
        openMp3(std::string(reinterpret_cast<const char*>(kDamaged), sizeof kDamaged), &error);
    ASSERT_TRUE(stream) << error;
    const auto channels = static_cast<std::size_t>(stream->channels());
    std::vector<int16_t> passes[3];
    for (std::vector<int16_t>& pass : passes) {
        std::vector<int16_t> buffer(1000);
        // read() counts frames, so the samples to keep are that count times the channels.
        while (std::size_t n = stream->read(buffer))
            pass.insert(pass.end(), buffer.begin(), buffer.begin() + n * channels);
        ASSERT_TRUE(stream->rewind()) << stream->error();
    }
    // Without this, three empty passes would compare equal and prove nothing.
    ASSERT_FALSE(passes[0].empty());
    EXPECT_EQ(passes[1], passes[0]);
    EXPECT_EQ(passes[2], passes[0]);
}

TEST(NativeDecoder, TellsTheFormatFromTheContent) {
    NativeDecoder decoder;
    // WAV data, whatever the name would have said.
    Pcm pcm = decode(decoder, testing::sineWav(441, 0.1));
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.frames(), 2205u);
    // The same decoder takes an mp3 right after a WAV, so the choice is made afresh for each
    // input.
    EXPECT_EQ(decode(decoder, silentMp3(20)).rate, 44100);

    // A damaged WAV is a damaged WAV, not given to the mp3 decoder to guess at.
    std::string error;
    EXPECT_FALSE(decodeAll(decoder, riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))), &error));
    EXPECT_NE(error.find("data chunk"), std::string::npos) << error;
    // Plain text, a run of set bits that looks like a frame sync everywhere but never forms a
    // valid header, and no bytes at all.
    for (std::string junk :
         {std::string("plain words, no sound"), std::string(5000, '\xFF'), std::string()}) {
        EXPECT_FALSE(decodeAll(decoder, junk, &error)) << junk.size();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tdm::openal
