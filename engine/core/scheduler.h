// The action manager and the scheduler: what the director steps every frame, in this order:
// actions, per-frame updates, interval timers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace tdm {

class ActionManager {
public:
    static ActionManager& instance();
    void add(Node* target);
    void remove(Node* target);
    // Steps the actions of every target on stage.
    void update(float dt);
    void clear();

private:
    std::vector<Node*> targets_;
};

class Scheduler {
public:
    static Scheduler& instance();

    void schedule(Node* target, Node::TimerCallback cb, std::string_view key, float interval,
                  unsigned repeat, float delay);
    void unschedule(Node* target, std::string_view key);
    bool isScheduled(const Node* target, std::string_view key) const;
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void unscheduleAll(Node* target);

    // Per-frame updates first, then interval timers; only for targets on stage.
    void update(float dt);
    void clear();

private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        Node::TimerCallback callback;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = Node::kRepeatForever, fired = 0;
        bool useDelay = false;
        bool dead = false;
    };
    Timer* find(const Node* target, std::string_view key) const;
    void sweep();

    std::vector<std::unique_ptr<Timer>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    bool sweepNeeded_ = false;
};

}  // namespace tdm
