/*
 * Keeps one flat list of callbacks and calls the matching ones synchronously, in the order they
 * were added. Removal while a post is running only marks entries, and the outermost post erases
 * them as it ends, so the positions its loop walks stay put.
 */
#include "engine/core/notification.h"

#include <algorithm>

namespace tdm {

NotificationCenter& NotificationCenter::instance() {
    // Never destroyed, like the director (see Director::instance).
    static auto& c = *new NotificationCenter();
    return c;
}

void NotificationCenter::addObserver(const void* owner, std::string_view name, Callback cb) {
    // Duplicates are kept: the same owner and name added twice is called twice per post, and one
    // removal drops both.
    observers_.push_back({owner, std::string(name), std::move(cb)});
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name) {
    for (auto& o : observers_)
        if (o.owner == owner && o.name == name) o.removed = true;
    if (posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (auto& o : observers_)
        if (o.owner == owner) o.removed = true;
    if (posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::postNotification(std::string_view name) {
    if (monitor_) monitor_(name);
    ++posting_;
    // Observers added by a callback hear the next post, not this one.
    const size_t n = observers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        // Copied out because a callback that adds an observer can reallocate the vector,
        // destroying the stored function while it runs.
        Callback cb = observers_[i].callback;
        cb(name);
    }
    --posting_;
    if (posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::clear() {
    observers_.clear();
    monitor_ = nullptr;
}

}  // namespace tdm
