#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/action.h"

namespace tdm {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

ActionManager& ActionManager::instance() {
    // Never destroyed, like the director (see Director::instance).
    static auto& m = *new ActionManager();
    return m;
}

void ActionManager::add(Node* target) {
    if (target->actionsRegistered_) return;
    target->actionsRegistered_ = true;
    targets_.push_back(target);
}

void ActionManager::remove(Node* target) {
    if (!target->actionsRegistered_) return;
    target->actionsRegistered_ = false;
    auto it = std::find(targets_.begin(), targets_.end(), target);
    if (it != targets_.end()) *it = nullptr;  // swept at the end of the next update
}

void ActionManager::update(float dt) {
    // Targets registered during this frame start stepping next frame.
    const size_t n = targets_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* t = targets_[i];
        if (!t || !t->isRunning()) continue;
        RefPtr<Node> keep(t);  // a callback may remove the node from the tree
        t->stepActions(dt);
    }
    // Drop targets that left the stage or have nothing left to run; onEnter brings them back.
    std::erase_if(targets_, [](Node* t) {
        if (!t) return true;
        if (t->isRunning() && t->numberOfRunningActions() > 0) return false;
        t->actionsRegistered_ = false;
        return true;
    });
}

void ActionManager::clear() {
    for (Node* t : targets_)
        if (t) t->actionsRegistered_ = false;
    targets_.clear();
}

Scheduler& Scheduler::instance() {
    // Never destroyed, like the director (see Director::instance).
    static auto& s = *new Scheduler();
    return s;
}

Scheduler::Timer* Scheduler::find(const Node* target, std::string_view key) const {
    for (const auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Node* target, Node::TimerCallback cb, std::string_view key, float interval,
                         unsigned repeat, float delay) {
    if (Timer* t = find(target, key)) {
        t->interval = std::max(0.0f, interval);
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = std::string(key);
    t->callback = std::move(cb);
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->useDelay = delay > 0;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, std::string_view key) {
    if (Timer* t = find(target, key)) {
        t->dead = true;
        sweepNeeded_ = true;
    }
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return find(target, key) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target) {
    for (const auto& u : updates_)
        if (!u->dead && u->target == target) return;
    auto t = std::make_unique<Timer>();
    t->target = target;
    updates_.push_back(std::move(t));
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (const auto& u : updates_)
        if (u->target == target && !u->dead) {
            u->dead = true;
            sweepNeeded_ = true;
        }
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto* list : {&updates_, &timers_})
        for (const auto& t : *list)
            if (t->target == target && !t->dead) {
                t->dead = true;
                sweepNeeded_ = true;
            }
}

void Scheduler::update(float dt) {
    const size_t nu = updates_.size();
    for (size_t i = 0; i < nu; ++i) {
        Timer* u = updates_[i].get();
        if (u->dead || !u->target->isRunning()) continue;
        RefPtr<Node> keep(u->target);
        u->target->update(dt);
    }
    const size_t nt = timers_.size();
    for (size_t i = 0; i < nt; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || !t->target->isRunning()) continue;
        t->elapsed += dt;
        double due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed < due - kTimeEpsilon) continue;
        // At most once per frame; the remainder carries over so the rhythm keeps time.
        t->elapsed = std::max(0.0, t->elapsed - due);
        t->useDelay = false;
        ++t->fired;
        bool last = t->repeat != Node::kRepeatForever && t->fired > t->repeat;
        if (last) {
            t->dead = true;
            sweepNeeded_ = true;
        }
        // Entries are only marked dead during the walk and freed in sweep(), so the callback
        // may unschedule its own timer.
        RefPtr<Node> keep(t->target);
        if (t->callback) t->callback(static_cast<float>(due <= 0 ? dt : due));
    }
    sweep();
}

void Scheduler::sweep() {
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    std::erase_if(updates_, [](const auto& t) { return t->dead; });
    std::erase_if(timers_, [](const auto& t) { return t->dead; });
}

void Scheduler::clear() {
    updates_.clear();
    timers_.clear();
    sweepNeeded_ = false;
}

}  // namespace tdm
