/*
 * Plays one streamed music track and a pool of whole decoded effects through OpenAL. Music runs
 * from the decoder's stream through a scratch buffer into four OpenAL buffers, which are refilled
 * and queued again as they play out; an effect's buffer is kept by path and attached to whichever
 * source freeVoice gives. The game's calls and the stream thread share one mutex, and the private
 * helpers expect it to be held already. The stream thread does not log: it leaves a failure in
 * streamWarning_, for a later call such as playEffect or pump to report.
 */
#include "platform/openal/openal_audio.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/resources/assets.h"

namespace tdm::openal {
namespace {

// A music buffer holds this many frames: about 0.19 s at 44.1 kHz, so the queue of four
// covers three-quarters of a second of a late refill.
constexpr std::size_t kStreamFrames = 8192;
// Far shorter than one buffer's 0.19 s, so a buffer that has played out is soon refilled.
constexpr auto kStreamPeriod = std::chrono::milliseconds(20);

std::string soundKey(std::string_view path) {
    return "sound:" + std::string(path);
}

// Shares its key with the missing-file warning, so one path does not warn once for each reason.
void warnUnplayable(std::string_view path, std::string_view why) {
    log::warnOnce(soundKey(path),
                  "cannot play sound " + std::string(path) + ": " + std::string(why));
}

ALenum formatOf(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The file's bytes and a stream over them, or null after one warning for the path.
std::unique_ptr<SoundStream> openSound(SoundDecoder& decoder, std::string_view path) {
    std::string error;
    std::optional<std::string> bytes = assets::readFile(path, &error);
    if (!bytes) {
        log::warnOnce(soundKey(path), "missing sound: " + std::string(path) +
                                          (error.empty() ? "" : " (" + error + ")"));
        return nullptr;
    }
    std::unique_ptr<SoundStream> stream = decoder.open(std::move(*bytes), &error);
    if (!stream) warnUnplayable(path, error);
    return stream;
}

// The state starts as stopped because a failed query leaves it untouched; the voice then counts as
// finished and can be reclaimed.
ALint sourceState(unsigned source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

OpenALAudio::OpenALAudio(std::unique_ptr<SoundDecoder> decoder, OpenALOptions options)
    : decoder_(std::move(decoder)), options_(options) {
    device_ = alcOpenDevice(options_.device.empty() ? nullptr : options_.device.c_str());
    if (!device_) {
        log::warn("no sound: cannot open an audio device");
        return;
    }
    context_ = alcCreateContext(device_, nullptr);
    // Either failure undoes both steps, so a null context_ alone means there is no sound; the
    // other methods test nothing else.
    if (!context_ || !alcMakeContextCurrent(context_)) {
        log::warn("no sound: cannot start audio on the device");
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    // Drops any older error, so that the check below speaks for these two calls only.
    alGetError();
    alGenSources(1, &musicSource_);
    alGenBuffers(kMusicBuffers, musicBuffers_);
    if (alGetError() != AL_NO_ERROR) log::warn("no music: cannot make its OpenAL source");
    // Music plays as it is, not placed in space.
    alSourcei(musicSource_, AL_SOURCE_RELATIVE, AL_TRUE);
    // Room for stereo: 8192 frames of two samples make 16384. A mono track uses the first half.
    streamScratch_.resize(kStreamFrames * 2);
    // Comes last, since the loop uses the members set above. A failed start has returned by now,
    // so no thread runs without a context.
    if (options_.streamThread) streamer_ = std::thread([this] { streamLoop(); });
}

OpenALAudio::~OpenALAudio() {
    if (streamer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        // Once the thread is gone nothing else refills or reclaims, so the rest runs without the
        // lock.
        streamer_.join();
    }
    if (!context_) return;
    // Sources let go of their buffers before those are deleted: OpenAL refuses to delete a buffer
    // still attached to a source.
    stopMusicLocked();
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    alDeleteSources(1, &musicSource_);
    alDeleteBuffers(kMusicBuffers, musicBuffers_);
    for (auto& [path, buffer] : buffers_)
        if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Holds the mutex except during the wait, which is when the game's calls get in. A wake-up without
// cause only brings the next refill forward.
void OpenALAudio::streamLoop() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        pumpMusic();
        reclaimFinished();
        wake_.wait_for(lock, kStreamPeriod);
    }
}

void OpenALAudio::pump() {
    std::lock_guard lock(mutex_);
    if (!context_) return;
    pumpMusic();
    reclaimFinished();
    reportStreamWarning();
}

void OpenALAudio::reportStreamWarning() {
    if (streamWarning_.first.empty()) return;
    warnUnplayable(streamWarning_.first, streamWarning_.second);
    streamWarning_ = {};
}

// --- music ---------------------------------------------------------------------------------------

void OpenALAudio::playBackgroundMusic(std::string_view path, bool loop) {
    std::lock_guard lock(mutex_);
    reportStreamWarning();
    stopMusicLocked();
    if (!context_ || !musicSource_) return;
    music_ = openSound(*decoder_, path);
    if (!music_) return;
    musicPath_ = std::string(path);
    musicLoop_ = loop;
    musicPaused_ = false;
    // Left set by a track that ran out; fillMusicBuffer would refuse the new one at once.
    musicDrained_ = false;
    int queued = 0;
    // A short track may not need all the buffers. With full reads, 10000 frames without loop fill
    // one with 8192 and one with 1808, and the third attempt ends the filling; with loop, the
    // third and fourth start again from the first frame.
    for (unsigned buffer : musicBuffers_) {
        if (!fillMusicBuffer(buffer)) break;
        alSourceQueueBuffers(musicSource_, 1, &buffer);
        ++queued;
    }
    if (queued == 0) {
        // The reason is reported right here, so the copy kept by fillMusicBuffer is dropped.
        streamWarning_ = {};
        warnUnplayable(path, music_->error().empty() ? "no samples in the file" : music_->error());
        music_.reset();
        return;
    }
    alSourcePlay(musicSource_);
    reportStreamWarning();
}

void OpenALAudio::stopBackgroundMusic() {
    std::lock_guard lock(mutex_);
    reportStreamWarning();
    stopMusicLocked();
}

// Stops first, because OpenAL does not let the buffer of a playing source be changed.
void OpenALAudio::stopMusicLocked() {
    if (!context_) return;
    alSourceStop(musicSource_);
    alSourcei(musicSource_, AL_BUFFER, 0);  // unqueues every buffer
    music_.reset();
    musicPaused_ = false;
    musicPath_.clear();
}

void OpenALAudio::pauseBackgroundMusic() {
    std::lock_guard lock(mutex_);
    reportStreamWarning();
    if (!music_ || musicPaused_) return;
    alSourcePause(musicSource_);
    // Also keeps pumpMusic away, which would take the silent source for one that ran dry and start
    // it again.
    musicPaused_ = true;
}

void OpenALAudio::resumeBackgroundMusic() {
    std::lock_guard lock(mutex_);
    reportStreamWarning();
    if (!music_ || !musicPaused_) return;
    musicPaused_ = false;
    alSourcePlay(musicSource_);
}

bool OpenALAudio::isBackgroundMusicPlaying() const {
    std::lock_guard lock(mutex_);
    // Also false for the moment between a queue running dry and the next pumpMusic restarting it.
    return music_ && !musicPaused_ && sourceState(musicSource_) == AL_PLAYING;
}

// Fills one buffer with the next stretch of the track, going back to its start when it loops.
// False when there is nothing more to play.
bool OpenALAudio::fillMusicBuffer(unsigned buffer) {
    if (musicDrained_) return false;
    const auto channels = static_cast<std::size_t>(music_->channels());
    std::span<int16_t> out(streamScratch_.data(), kStreamFrames * channels);
    std::size_t frames = music_->read(out);
    // Only a clean end loops. A stream that stopped on an error is not rewound, so a damaged track
    // ends there instead of repeating its good part.
    if (frames == 0 && musicLoop_ && music_->error().empty() && music_->rewind())
        frames = music_->read(out);  // a track that yields nothing after a rewind is over
    if (frames == 0) {
        // Kept for the game thread to report: the engine's log is not the stream thread's.
        if (!music_->error().empty()) streamWarning_ = {musicPath_, music_->error()};
        musicDrained_ = true;
        return false;
    }
    // OpenAL copies the samples, so the one scratch buffer serves every refill. The size follows
    // the frames read: 1808 stereo frames are 7232 bytes.
    alBufferData(buffer, formatOf(music_->channels()), out.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(int16_t)), music_->rate());
    return true;
}

void OpenALAudio::pumpMusic() {
    if (!music_ || musicPaused_) return;
    ALint processed = 0;
    alGetSourcei(musicSource_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        unsigned buffer = 0;
        alSourceUnqueueBuffers(musicSource_, 1, &buffer);
        // A buffer that gets no more samples stays out, so the queue shrinks to nothing as the
        // track ends.
        if (fillMusicBuffer(buffer)) alSourceQueueBuffers(musicSource_, 1, &buffer);
    }
    ALint queued = 0;
    alGetSourcei(musicSource_, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        music_.reset();  // a track without loop has played out
        return;
    }
    // A refill that came too late lets the source run dry and stop: start it again.
    if (sourceState(musicSource_) != AL_PLAYING) alSourcePlay(musicSource_);
}

// --- effects -------------------------------------------------------------------------------------

// The decoded buffer for a path, decoded on first use; 0 for a sound that cannot be played.
unsigned OpenALAudio::effectBuffer(std::string_view path) {
    auto it = buffers_.find(path);
    // Also returns the 0 of a sound that failed before, without reading its file again.
    if (it != buffers_.end()) return it->second;
    unsigned buffer = 0;
    std::string error;
    std::optional<std::string> bytes = assets::readFile(path, &error);
    if (!bytes) {
        log::warnOnce(soundKey(path), "missing sound: " + std::string(path) +
                                          (error.empty() ? "" : " (" + error + ")"));
    } else if (std::optional<Pcm> pcm = decodeAll(*decoder_, std::move(*bytes), &error)) {
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR) {
            alBufferData(buffer, formatOf(pcm->channels), pcm->samples.data(),
                         static_cast<ALsizei>(pcm->samples.size() * sizeof(int16_t)), pcm->rate);
            if (alGetError() != AL_NO_ERROR) {
                alDeleteBuffers(1, &buffer);
                buffer = 0;
                warnUnplayable(path, "OpenAL refused its samples");
            }
        } else {
            buffer = 0;
            warnUnplayable(path, "no OpenAL buffer left");
        }
    } else {
        warnUnplayable(path, error);
    }
    // A sound that failed is remembered as such: one warning, not one per play.
    buffers_.emplace(std::string(path), buffer);
    return buffer;
}

// A looping effect does not stop by itself, so it keeps its source until it is stopped or
// displaced.
void OpenALAudio::reclaimFinished() {
    for (Voice& v : voices_)
        if (v.id && !v.paused && sourceState(v.source) == AL_STOPPED) releaseVoice(v);
}

// The old loop and started values stay behind; playEffect overwrites them before freeVoice
// compares them again.
void OpenALAudio::releaseVoice(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.id = 0;
    v.paused = false;
}

// A source for a new effect: a free one, a new one while the pool may grow, else the one of
// the oldest effect without loop, else the oldest effect's.
OpenALAudio::Voice* OpenALAudio::freeVoice() {
    reclaimFinished();
    for (Voice& v : voices_)
        if (!v.id) return &v;
    if (!poolFull_ && static_cast<int>(voices_.size()) < options_.maxEffects) {
        Voice v;
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() == AL_NO_ERROR) {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            voices_.push_back(v);
            return &voices_.back();
        }
        // Remembered, so that later effects reuse the sources there are instead of asking the
        // device again.
        poolFull_ = true;
        log::debug("the audio device offers no more than " + std::to_string(voices_.size()) +
                   " effect sources");
    }
    if (voices_.empty()) return nullptr;
    auto older = [](const Voice& a, const Voice& b) { return a.started < b.started; };
    auto oneShot = [](const Voice& v) { return !v.loop; };
    // Every voice is busy here. If a looping effect started first and two one-shots second and
    // third, the second is displaced; if all three loop, the first is.
    Voice* victim = nullptr;
    for (Voice& v : voices_)
        if (oneShot(v) && (!victim || older(v, *victim))) victim = &v;
    if (!victim) victim = &*std::min_element(voices_.begin(), voices_.end(), older);
    releaseVoice(*victim);
    return victim;
}

unsigned OpenALAudio::playEffect(std::string_view path, bool loop) {
    std::lock_guard lock(mutex_);
    reportStreamWarning();
    // Skips 0 when the counter wraps, since 0 marks a free voice.
    if (++lastId_ == 0) ++lastId_;
    const unsigned id = lastId_;
    if (!context_) return id;
    const unsigned buffer = effectBuffer(path);
    if (!buffer) return id;
    // Asked for only once the buffer is known to be good, so an unplayable sound displaces no
    // other effect.
    Voice* v = freeVoice();
    if (!v) return id;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(v->source);
    v->id = id;
    v->loop = loop;
    v->paused = false;
    v->started = ++startCount_;
    return id;
}

void OpenALAudio::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    // Without this, 0 would match the free voices. The handle of an ended or displaced effect
    // matches none, so stopping it does nothing.
    if (id == 0) return;
    for (Voice& v : voices_)
        if (v.id == id) releaseVoice(v);
}

void OpenALAudio::stopAllEffects() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id) releaseVoice(v);
}

void OpenALAudio::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        // An effect that has already finished is left unmarked; otherwise resumeAllEffects would
        // play it again from its start.
        if (!v.id || v.paused || sourceState(v.source) != AL_PLAYING) continue;
        alSourcePause(v.source);
        v.paused = true;
    }
}

void OpenALAudio::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.paused) continue;
        v.paused = false;
        alSourcePlay(v.source);
    }
}

void OpenALAudio::preloadEffect(std::string_view path) {
    std::lock_guard lock(mutex_);
    // Decodes under the lock, so music refills wait meanwhile and the queued buffers have to cover
    // that time.
    if (context_) effectBuffer(path);
}

bool OpenALAudio::isEffectPlaying(unsigned id) const {
    std::lock_guard lock(mutex_);
    if (id == 0) return false;
    for (const Voice& v : voices_)
        if (v.id == id) return !v.paused && sourceState(v.source) == AL_PLAYING;
    return false;
}

}  // namespace tdm::openal
