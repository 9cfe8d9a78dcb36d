// What the game did that a test or a QA script can observe: scene starts, audio calls, host
// calls, notifications and warnings, in the order they happened.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/host/host_bridge.h"

namespace tdm::headless {

struct Event {
    enum class Kind { Scene, Music, Effect, Host, Notification, Warning };
    explicit Event(Kind k) : kind(k) {}
    Kind kind;
    std::string op;    // music/effect: play, stop, pause, resume, stop_all, pause_all, ...
    std::string name;  // scene class, notification name, host method
    std::string path;  // music and effect file; host class path
    std::optional<std::string> arg;  // host call argument
    std::string message;             // warning text
    bool loop = false;
    unsigned id = 0;    // effect handle
    float fade = 0;     // scene transition seconds
    bool found = true;  // host call: whether the host had the method
};

class EventLog {
public:
    void add(Event e) { events_.push_back(std::move(e)); }
    // A deque, so the pointers hostCalls() and effects() hand out stay valid as the game goes
    // on logging.
    const std::deque<Event>& all() const { return events_; }
    void clear() { events_.clear(); }
    // Moves the events recorded so far out of the log.
    std::deque<Event> take() { return std::exchange(events_, {}); }

    size_t count(Event::Kind kind) const;
    // The host calls and effect plays so far, for quick assertions.
    std::vector<const Event*> hostCalls(std::string_view method = {}) const;
    std::vector<const Event*> effects(std::string_view path = {}) const;
    std::vector<std::string> warnings() const;

private:
    std::deque<Event> events_;
};

// Records every call; effects get handles 1, 2, 3, ... as a real engine's would be distinct.
class RecordingAudio : public AudioEngine {
public:
    explicit RecordingAudio(EventLog& log) : log_(log) {}
    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    unsigned playEffect(std::string_view path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(std::string_view path) override;

    // What is playing now, as far as the calls tell.
    const std::string& musicPath() const { return music_; }
    bool musicPlaying() const { return musicPlaying_; }
    bool isEffectPlaying(unsigned id) const;
    std::vector<unsigned> loopingEffects() const;

private:
    EventLog& log_;
    unsigned lastId_ = 0;
    std::string music_;
    bool musicPlaying_ = false;
    struct Playing {
        unsigned id;
        std::string path;
        bool loop;
    };
    std::vector<Playing> looping_;
};

// Records every call. By default the host has every method; `removeMethod` makes one missing.
class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(EventLog& log) : log_(log) {}
    bool callStatic(std::string_view classPath, std::string_view method, std::string_view signature,
                    std::optional<std::string_view> arg) override;
    void removeMethod(std::string method) { missing_.push_back(std::move(method)); }

private:
    EventLog& log_;
    std::vector<std::string> missing_;
};

}  // namespace tdm::headless
