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
    void playBackgroundMusic(std::string_view, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    unsigned playEffect(std::string_view, bool) override { return ++last_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void preloadEffect(std::string_view) override {}

private:
    unsigned last_ = 0;
};

// The engine in use; never null.
AudioEngine& audio();
// Installs an engine (not owned); null restores the silent one.
void setAudioEngine(AudioEngine* engine);

}  // namespace tdm
