/*
 * Holds the pointer to the current audio engine, falling back to a static silent one.
 */
#include "engine/audio/audio_engine.h"

namespace tdm {
namespace {
SilentAudioEngine silent;
AudioEngine* current = &silent;
}  // namespace

AudioEngine& audio() {
    return *current;
}
void setAudioEngine(AudioEngine* engine) {
    current = engine ? engine : &silent;
}

}  // namespace tdm
