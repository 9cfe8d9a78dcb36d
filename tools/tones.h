// Generated sounds: short tones for effects and soft chord loops for music.
//
// Both are 16-bit PCM mono WAV at 22050 Hz, whatever the file name says: the game names its
// sounds ".mp3" and ".wav" alike, and its audio tells the format from the content.
#pragma once

#include <string>
#include <string_view>

namespace tdm::tools {

constexpr int kToneSampleRate = 22050;

// The pitch of an effect, from a hash of its path: 330 to 1320 Hz, different for every name.
double toneFrequency(std::string_view path);

// About 0.15 s of that pitch with a soft attack and decay, so no click at either end.
std::string toneWav(std::string_view path);

// A few seconds of a quiet major chord that loops without a seam (every partial completes a
// whole number of cycles in the loop).
std::string musicLoopWav(std::string_view path);

}  // namespace tdm::tools
