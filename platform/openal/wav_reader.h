// A RIFF/WAVE reader of our own: integer PCM of 8, 16, 24 or 32 bits and 32- or 64-bit float,
// plain or in the extensible layout, mono or stereo, all converted to 16-bit samples. It needs
// nothing but the standard library, so every build of the game can read the pack's WAV files.
#pragma once

#include <memory>
#include <string>

#include "platform/openal/sound_decoder.h"

namespace tdm::openal {

// A stream over WAV bytes, or null with the reason in *error (not RIFF/WAVE, no "fmt " or
// "data" chunk, an encoding other than PCM or float, more than two channels, a zero rate).
// A data chunk that claims more bytes than the file holds is read as far as it goes.
std::unique_ptr<SoundStream> openWav(std::string bytes, std::string* error);

// Reads only WAV; anything else is refused. The decoder of a build without mp3.
class WavDecoder : public SoundDecoder {
public:
    std::unique_ptr<SoundStream> open(std::string bytes, std::string* error) override {
        return openWav(std::move(bytes), error);
    }
};

}  // namespace tdm::openal
