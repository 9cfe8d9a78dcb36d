/*
 * Recognises WAV data by its header and drains a decoder's stream into one block of samples.
 */
#include "platform/openal/sound_decoder.h"

namespace tdm::openal {

bool looksLikeWav(std::string_view bytes) {
    // Bytes 4 to 7, between the two tags, are not checked.
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

std::optional<Pcm> decodeAll(SoundDecoder& decoder, std::string bytes, std::string* error) {
    std::unique_ptr<SoundStream> stream = decoder.open(std::move(bytes), error);
    if (!stream) return std::nullopt;
    Pcm pcm;
    pcm.channels = stream->channels();
    pcm.rate = stream->rate();
    constexpr std::size_t kChunkFrames = 4096;
    const std::size_t chunk = kChunkFrames * static_cast<std::size_t>(pcm.channels);
    for (;;) {
        std::size_t at = pcm.samples.size();
        pcm.samples.resize(at + chunk);
        std::size_t frames = stream->read(std::span(pcm.samples).subspan(at));
        // Cuts the chunk back to what was written: 1000 stereo frames keep 2000 of 8192 samples. A
        // short read does not end the loop, only an empty one.
        pcm.samples.resize(at + frames * static_cast<std::size_t>(pcm.channels));
        if (frames == 0) break;
    }
    if (pcm.samples.empty()) {
        if (error) *error = stream->error().empty() ? "no samples in the file" : stream->error();
        return std::nullopt;
    }
    return pcm;
}

}  // namespace tdm::openal
