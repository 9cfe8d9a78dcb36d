// The audio engine the game plays music and effects through. Paths are used exactly as the
// game writes them.
#pragma once

#include <string_view>

namespace tdm {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void playBackgroundMusic(std::string_view path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Whether music is sounding now: played and neither stopped, paused nor run to its end.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Returns a non-zero handle, valid to stop even when the file could not be played.
    virtual unsigned playEffect(std::string_view path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(std::string_view path) = 0;
};

// A silent engine that hands out handles: the default until a host installs its own.
class SilentAudioEngine : public AudioEngine {
public:
    // Silent music still keeps its state, so the game's pausing round the background holds.
    void playBackgroundMusic(std::string_view, bool) override { music_ = playing_ = true; }
    void stopBackgroundMusic() override { music_ = playing_ = false; }
    void pauseBackgroundMusic() override { playing_ = false; }
    void resumeBackgroundMusic() override { playing_ = music_; }
    bool isBackgroundMusicPlaying() const override { return playing_; }
    unsigned playEffect(std::string_view, bool) override { return ++last_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void preloadEffect(std::string_view) override {}

private:
    unsigned last_ = 0;
    bool music_ = false;    // a track was played and not stopped
    bool playing_ = false;  // and it is not paused
};

// The engine in use; never null.
AudioEngine& audio();
// Installs an engine (not owned); null restores the silent one.
void setAudioEngine(AudioEngine* engine);

}  // namespace tdm
