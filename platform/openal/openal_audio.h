// The game's music and effects through OpenAL: the audio of the phone (OpenAL Soft over the
// system's native output) and of the browser (its built-in OpenAL).
//
// Music is streamed: a few buffers queued on one source, refilled as they play, so a track of
// a few MB is never held decoded (tens of MB) and starting it costs no more than its first
// buffers. Effects are decoded whole once per path and cached; they play on a pool of sources
// that finished or stopped effects hand back. When every source is busy the oldest effect
// that does not loop makes room (failing that, the oldest), so a new effect always plays.
//
// A sound that cannot be read or decoded warns once and stays silent; without an audio device
// the engine warns once and carries on silently. Either way effect handles stay valid to stop.
//
// One engine at a time: it makes its OpenAL context the process's current one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <AL/alc.h>

#include "engine/audio/audio_engine.h"
#include "platform/openal/sound_decoder.h"

namespace tdm::openal {

struct OpenALOptions {
    // At most this many effects sound at once (fewer if the device offers fewer sources).
    int maxEffects = 32;
    // The engine refills streamed music from a thread of its own. A host without threads (the
    // browser) turns this off and calls pump() every frame instead.
    bool streamThread = true;
    // The output device by OpenAL's name for it; empty for the system's default.
    std::string device;
};

class OpenALAudio : public AudioEngine {
public:
    explicit OpenALAudio(std::unique_ptr<SoundDecoder> decoder, OpenALOptions options = {});
    ~OpenALAudio() override;
    OpenALAudio(const OpenALAudio&) = delete;
    OpenALAudio& operator=(const OpenALAudio&) = delete;

    // False when no audio device could be opened; the engine then stays silent.
    bool ready() const { return context_ != nullptr; }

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

    // Refills the music queue and hands finished effects' sources back to the pool. The stream
    // thread calls it; without one the host does, once a frame.
    void pump();

    // Whether the effect with this handle is sounding now (not paused, not ended or dropped),
    // and whether music is.
    bool isEffectPlaying(unsigned id) const;
    bool isBackgroundMusicPlaying() const override;

private:
    struct Voice {
        unsigned source = 0;
        unsigned id = 0;  // 0: free
        bool loop = false;
        bool paused = false;  // paused by pauseAllEffects, for resumeAllEffects to continue
        uint64_t started = 0;
    };
    static constexpr int kMusicBuffers = 4;

    unsigned effectBuffer(std::string_view path);
    Voice* freeVoice();
    void releaseVoice(Voice& v);
    void reclaimFinished();
    bool fillMusicBuffer(unsigned buffer);
    void pumpMusic();
    void stopMusicLocked();
    void streamLoop();
    void reportStreamWarning();

    std::unique_ptr<SoundDecoder> decoder_;
    OpenALOptions options_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;

    // The game thread and the stream thread both come in; one lock keeps OpenAL calls and this
    // state in step.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread streamer_;

    // Music.
    unsigned musicSource_ = 0;
    unsigned musicBuffers_[kMusicBuffers] = {};
    std::unique_ptr<SoundStream> music_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    bool musicDrained_ = false;  // the stream has given its last frame; the queue plays out
    std::string musicPath_;
    std::vector<int16_t> streamScratch_;
    std::pair<std::string, std::string> streamWarning_;  // path and reason, not yet reported

    // Effects.
    std::map<std::string, unsigned, std::less<>> buffers_;  // 0: could not be decoded
    std::vector<Voice> voices_;
    bool poolFull_ = false;  // the device gave no more sources
    unsigned lastId_ = 0;
    uint64_t startCount_ = 0;
};

}  // namespace tdm::openal
