// The decoder layer under the native audio engine: a sound file's bytes in, 16-bit samples out.
//
// The engine only ever talks to a SoundDecoder, so a build that cannot link the desktop's
// decoders (the browser's) plugs in its own: the WAV reader here needs nothing but the standard
// library, and mp3 comes from libmpg123 in mpg123/ for the phone and the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tdm::openal {

// Interleaved signed 16-bit samples, one or two channels.
struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;

    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// A sound being decoded a piece at a time, so long music never sits decoded in memory.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    virtual int channels() const = 0;  // 1 or 2
    virtual int rate() const = 0;      // frames per second

    // Decodes up to out.size() / channels() whole frames into `out` and returns how many it
    // wrote; 0 at the end of the sound or on a decoding error (then error() says why).
    virtual std::size_t read(std::span<int16_t> out) = 0;
    // Back to the first frame, for music that loops. False when the stream cannot go back.
    virtual bool rewind() = 0;
    virtual const std::string& error() const = 0;
};

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    // A stream over a whole file's bytes, which it keeps; null, with the reason in *error, when
    // the bytes are not a sound this decoder reads.
    virtual std::unique_ptr<SoundStream> open(std::string bytes, std::string* error) = 0;
};

// Whether the bytes are a RIFF/WAVE file. The format is told by the content, never by the
// name: the placeholder pack writes WAV data under ".mp3" names too.
bool looksLikeWav(std::string_view bytes);

// A sound decoded whole (effects), or nothing with the reason in *error. A stream that fails
// part-way keeps what it decoded up to there; one that yields no samples at all is an error.
std::optional<Pcm> decodeAll(SoundDecoder& decoder, std::string bytes, std::string* error);

}  // namespace tdm::openal
