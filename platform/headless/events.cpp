/*
 * Records audio and host calls as events instead of carrying them out, and answers questions about
 * them by scanning the log. The recorders append to a log they do not own, which must outlive
 * them. The audio recorder also keeps a little state of its own, the music and the looping
 * effects, to tell what would be playing now.
 */
#include "platform/headless/events.h"

#include <algorithm>

namespace tdm::headless {

size_t EventLog::count(Event::Kind kind) const {
    return static_cast<size_t>(std::count_if(events_.begin(), events_.end(),
                                             [&](const Event& e) { return e.kind == kind; }));
}

// An empty method name matches every host call. The pointers lead into the log itself, so clear()
// invalidates them.
std::vector<const Event*> EventLog::hostCalls(std::string_view method) const {
    std::vector<const Event*> out;
    for (const auto& e : events_)
        if (e.kind == Event::Kind::Host && (method.empty() || e.name == method)) out.push_back(&e);
    return out;
}

std::vector<const Event*> EventLog::effects(std::string_view path) const {
    std::vector<const Event*> out;
    // Stops, pauses and preloads are effect events too; only "play" counts here.
    for (const auto& e : events_)
        if (e.kind == Event::Kind::Effect && e.op == "play" && (path.empty() || e.path == path))
            out.push_back(&e);
    return out;
}

std::vector<std::string> EventLog::warnings() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.kind == Event::Kind::Warning) out.push_back(e.message);
    return out;
}

namespace {
Event music(std::string op) {
    Event e(Event::Kind::Music);
    e.op = std::move(op);
    return e;
}
Event effect(std::string op) {
    Event e(Event::Kind::Effect);
    e.op = std::move(op);
    return e;
}
}  // namespace

void RecordingAudio::playBackgroundMusic(std::string_view path, bool loop) {
    Event e = music("play");
    e.path = std::string(path);
    e.loop = loop;
    log_.add(std::move(e));
    music_ = std::string(path);
    musicPlaying_ = true;
}

void RecordingAudio::stopBackgroundMusic() {
    log_.add(music("stop"));
    musicPlaying_ = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    log_.add(music("pause"));
    musicPlaying_ = false;
}

void RecordingAudio::resumeBackgroundMusic() {
    log_.add(music("resume"));
    // Before a first track there is nothing to resume, so the flag stays false, though the call is
    // still logged.
    if (!music_.empty()) musicPlaying_ = true;
}

unsigned RecordingAudio::playEffect(std::string_view path, bool loop) {
    Event e = effect("play");
    e.path = std::string(path);
    e.loop = loop;
    e.id = ++lastId_;
    // Copied rather than moved, because the id and path are still needed below.
    log_.add(e);
    // Only loops are tracked: nothing here tells when a one-shot would end, so isEffectPlaying()
    // is false for it even right after it was played.
    if (loop) looping_.push_back({e.id, e.path, loop});
    return e.id;
}

void RecordingAudio::stopEffect(unsigned id) {
    Event e = effect("stop");
    e.id = id;
    log_.add(std::move(e));
    // An id that is unknown or belongs to a one-shot removes nothing, but the stop is logged all
    // the same.
    std::erase_if(looping_, [&](const Playing& p) { return p.id == id; });
}

void RecordingAudio::stopAllEffects() {
    log_.add(effect("stop_all"));
    looping_.clear();
}

// The list of loops is left alone, so a paused loop still counts as playing.
void RecordingAudio::pauseAllEffects() {
    log_.add(effect("pause_all"));
}
void RecordingAudio::resumeAllEffects() {
    log_.add(effect("resume_all"));
}

void RecordingAudio::preloadEffect(std::string_view path) {
    Event e = effect("preload");
    e.path = std::string(path);
    log_.add(std::move(e));
}

bool RecordingAudio::isEffectPlaying(unsigned id) const {
    return std::any_of(looping_.begin(), looping_.end(),
                       [&](const Playing& p) { return p.id == id; });
}

std::vector<unsigned> RecordingAudio::loopingEffects() const {
    std::vector<unsigned> ids;
    for (const auto& p : looping_) ids.push_back(p.id);
    return ids;
}

bool RecordingHost::callStatic(std::string_view classPath, std::string_view method,
                               std::string_view signature, std::optional<std::string_view> arg) {
    // Matched by method name alone: a removed method is missing from every class and for every
    // signature. The call is logged either way, with the outcome in `found`.
    bool found = std::find(missing_.begin(), missing_.end(), method) == missing_.end();
    Event e(Event::Kind::Host);
    e.path = std::string(classPath);
    e.name = std::string(method);
    e.op = std::string(signature);
    // Left unset when there is no argument, which keeps that case apart from an empty string.
    if (arg) e.arg = std::string(*arg);
    e.found = found;
    log_.add(std::move(e));
    return found;
}

}  // namespace tdm::headless
