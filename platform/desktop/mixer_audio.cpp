/*
 * Plays one music track and up to kChannels effects at once through SDL_mixer. Both kinds are read
 * by openSound, but music keeps its file bytes while it streams, whereas chunk decodes effects
 * into a cache that lives until the destructor. playEffect gives each play a handle and notes it
 * on the channel used, where stopEffect and isEffectPlaying look it up. Without an audio device
 * open_ stays false and the engine is silent, though playEffect still hands out handles.
 */
#include "platform/desktop/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/resources/assets.h"

namespace tdm::desktop {
namespace {

// Reads an asset into `bytes` for SDL_mixer, which then sniffs the format from them: the
// placeholder pack's sounds are WAV data even where the file is called .mp3, and so are some real
// ones. The bytes must outlive the stream.
SDL_RWops* openSound(std::string_view path, std::string& bytes) {
    assets::ReadResult file = assets::read(path);
    if (!file.ok()) {
        bool missing =
            file.status == assets::Status::Missing || file.status == assets::Status::Outside;
        // Every warning about a sound uses this same key, so a path that fails both as music and
        // as an effect is reported once.
        log::warnOnce("sound:" + std::string(path),
                      missing ? "missing sound: " + std::string(path)
                              : "bad sound " + std::string(path) + ": " + file.why);
        return nullptr;
    }
    bytes = std::move(file.bytes);
    // SDL does not copy the data but reads from the caller's string, so the bytes are moved there
    // first.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        log::warnOnce("sound:" + std::string(path),
                      "cannot open sound " + std::string(path) + ": " + SDL_GetError());
    return rw;
}

void warnUnplayable(std::string_view path) {
    log::warnOnce("sound:" + std::string(path),
                  "cannot play sound " + std::string(path) + ": " + Mix_GetError());
}

}  // namespace

MixerAudio::MixerAudio() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warn(std::string("no sound: cannot start audio: ") + SDL_GetError());
            return;
        }
        startedAudio_ = true;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // decoders that are missing only matter for their files
    // Stereo at 44100 Hz; a buffer of 1024 frames holds about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warn(std::string("no sound: cannot open the audio device: ") + Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // Without a device this vector stays empty, so the loops in stopEffect and isEffectPlaying
    // simply find nothing.
    channelEffect_.assign(kChannels, 0);
}

MixerAudio::~MixerAudio() {
    if (open_) {
        // Playback stops before the samples it reads are freed, and everything is freed before the
        // device closes.
        Mix_HaltChannel(-1);
        stopBackgroundMusic();
        for (auto& [path, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
    Mix_Quit();
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music ---------------------------------------------------------------------------------------

void MixerAudio::playBackgroundMusic(std::string_view path, bool loop) {
    // Must come before openSound replaces musicBytes_, from which the old track is still
    // streaming.
    stopBackgroundMusic();
    if (!open_) return;
    SDL_RWops* rw = openSound(path, musicBytes_);
    if (!rw) return;
    // The 1 hands rw over to SDL_mixer, which closes it even when loading fails.
    music_ = Mix_LoadMUS_RW(rw, 1);  // streamed from musicBytes_ while it plays
    if (!music_) {
        musicBytes_.clear();
        warnUnplayable(path);
        return;
    }
    // For music the number counts plays, so 1 is once; Mix_PlayChannel counts extra repeats, so
    // there once is 0.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        warnUnplayable(path);
        return;
    }
    // New music plays even when the previous track had been paused.
    Mix_ResumeMusic();
}

void MixerAudio::stopBackgroundMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    // The music goes before its bytes, since it may read them until it is freed.
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
}

void MixerAudio::pauseBackgroundMusic() {
    if (music_) Mix_PauseMusic();
}

void MixerAudio::resumeBackgroundMusic() {
    if (music_) Mix_ResumeMusic();
}

bool MixerAudio::isMusicPlaying() const {
    // Mix_PlayingMusic stays true for a paused track, hence the separate test.
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// --- effects -------------------------------------------------------------------------------------

Mix_Chunk* MixerAudio::chunk(std::string_view path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string bytes;  // decoded at once: free to go afterwards
    if (SDL_RWops* rw = openSound(path, bytes)) {
        c = Mix_LoadWAV_RW(rw, 1);
        if (!c) warnUnplayable(path);
    }
    // A file that failed is remembered as such: one warning, not one per play.
    chunks_.emplace(std::string(path), c);
    return c;
}

unsigned MixerAudio::playEffect(std::string_view path, bool loop) {
    // Handle 0 marks an unused channel, so it is skipped when the counter wraps round. A play that
    // fails still returns its handle, which then matches no channel.
    if (++lastId_ == 0) ++lastId_;
    unsigned id = lastId_;
    if (!open_) return id;
    Mix_Chunk* c = chunk(path);
    if (!c) return id;
    // -1 picks a free channel. With all 32 busy the call fails and the new effect is dropped; none
    // already sounding is cut off.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelEffect_.size())) {
        log::debug("no free channel for " + std::string(path));
        return id;
    }
    // The channel was free, so the handle replaced here belongs to an effect that has ended;
    // stopping that old handle later cannot silence this one.
    channelEffect_[static_cast<size_t>(channel)] = id;
    return id;
}

void MixerAudio::stopEffect(unsigned id) {
    if (id == 0) return;
    for (size_t ch = 0; ch < channelEffect_.size(); ++ch) {
        if (channelEffect_[ch] != id) continue;
        Mix_HaltChannel(static_cast<int>(ch));
        channelEffect_[ch] = 0;
    }
}

void MixerAudio::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelEffect_.begin(), channelEffect_.end(), 0u);
}

void MixerAudio::pauseAllEffects() {
    // Channels only, so music carries on; the handles stay and effects can still be stopped while
    // paused.
    if (open_) Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void MixerAudio::preloadEffect(std::string_view path) {
    if (open_) chunk(path);
}

bool MixerAudio::isEffectPlaying(unsigned id) const {
    if (id == 0) return false;
    // A handle stays on its channel after the effect ends by itself, so a match alone proves
    // nothing and the mixer is asked.
    for (size_t ch = 0; ch < channelEffect_.size(); ++ch)
        if (channelEffect_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

}  // namespace tdm::desktop
