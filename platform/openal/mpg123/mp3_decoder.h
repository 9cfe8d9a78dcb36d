// mp3 through libmpg123, decoding from the bytes in memory, and the decoder the phone and the
// desktop use: WAV by our own reader, everything else as mp3.
#pragma once

#include <memory>
#include <string>

#include "platform/openal/sound_decoder.h"

namespace tdm::openal {

// A stream over mp3 bytes, or null with the reason in *error when no mp3 frame is found.
std::unique_ptr<SoundStream> openMp3(std::string bytes, std::string* error);

// Tells the format from the content: RIFF/WAVE is read as WAV, anything else as mp3.
class NativeDecoder : public SoundDecoder {
public:
    std::unique_ptr<SoundStream> open(std::string bytes, std::string* error) override;
};

}  // namespace tdm::openal
