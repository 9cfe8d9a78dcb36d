// The game's music and effects through SDL_mixer: music streamed from its file, effects
// decoded once into chunks and mixed on channels. A sound that cannot be played warns once and
// stays silent; the game never notices.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_engine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tdm::desktop {

class MixerAudio : public AudioEngine {
public:
    // Opens the audio device (SDL's audio subsystem is started here if it is not yet). When no
    // device can be opened the engine still works, silently: ready() is false.
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool ready() const { return open_; }

    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;

    unsigned playEffect(std::string_view path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(std::string_view path) override;

    // For tests: whether the effect with this handle is still sounding, and whether music is.
    bool isEffectPlaying(unsigned id) const;
    bool isMusicPlaying() const;

    static constexpr int kChannels = 32;

private:
    Mix_Chunk* chunk(std::string_view path);

    bool open_ = false;
    bool startedAudio_ = false;  // we started SDL's audio subsystem and so stop it
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;                                 // the file music_ streams from
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: could not be loaded
    std::vector<unsigned> channelEffect_;                    // the handle each channel last played
    unsigned lastId_ = 0;
};

}  // namespace tdm::desktop
