// Timed scripts on nodes. An action is started on a target, stepped once per frame by the
// action manager with the frame's time, and ends exactly on its target value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/core/small_function.h"

namespace tdm {

class Node;
struct SpriteFrame;

class Action : public Ref {
public:
    ~Action() override = default;

    // Actions come from per-size free lists: a script that builds its next action when the
    // last one ends reuses the memory of the one just finished instead of going to the heap.
    // Actions are made and freed on the game's one thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the part of dt left over after the action ended (0 while
    // it still runs), so a sequence hands it to its next link.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    // A fresh copy, not started.
    virtual RefPtr<Action> clone() const = 0;
    // The reverse of a relative action (move by, scale by, rotate by, Bezier by, sequences and
    // spawns of those); null where none exists.
    virtual RefPtr<Action> reverse() const { return nullptr; }
    virtual float duration() const { return 0; }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // Set when the action was stopped or finished; the manager drops it.
    bool removed() const { return removed_; }
    void markRemoved() { removed_ = true; }

protected:
    Node* target_ = nullptr;  // not owned: the node owns its actions

private:
    int tag_ = -1;
    bool removed_ = false;
};

// An action with a duration, driven through update(t) with t from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    float duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }
    virtual void update(float t) = 0;

protected:
    float duration_;
    double elapsed_ = 0;
};

// Runs once, in the frame it is reached, and takes no time.
class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    virtual void execute() = 0;

private:
    bool done_ = false;
};

using ActionPtr = RefPtr<Action>;
using ActionList = std::vector<ActionPtr>;

// --- interval actions --------------------------------------------------------------------------
ActionPtr moveTo(float d, Vec2 p);
ActionPtr moveBy(float d, Vec2 delta);
ActionPtr scaleTo(float d, float s);
ActionPtr scaleTo(float d, float sx, float sy);
ActionPtr scaleBy(float d, float s);
ActionPtr scaleBy(float d, float sx, float sy);
ActionPtr rotateTo(float d, float degrees);  // the shorter way round
ActionPtr rotateBy(float d, float degrees);
ActionPtr fadeIn(float d);                   // opacity 0 -> 255
ActionPtr fadeOut(float d);                  // 255 -> 0
ActionPtr fadeTo(float d, uint8_t opacity);  // from the current opacity
ActionPtr blink(float d, int times);         // restores the visibility it found
ActionPtr delay(float d);
struct Bezier {
    Vec2 control1, control2, end;
};
ActionPtr bezierTo(float d, Bezier b);
ActionPtr bezierBy(float d, Bezier b);
// A frame animation: shows each frame for delayPerFrame seconds, keeps the last frame.
ActionPtr animate(std::vector<const SpriteFrame*> frames, float delayPerFrame);

// --- composition -------------------------------------------------------------------------------
namespace detail {
// Take the actions out of `items` (nulls are skipped); a few are kept inside the sequence or
// spawn itself, so the usual short ones allocate no list.
ActionPtr sequenceOf(ActionPtr* items, size_t count);
ActionPtr spawnOf(ActionPtr* items, size_t count);
}  // namespace detail

ActionPtr seq(ActionList actions);
template <typename... A>
ActionPtr seq(A&&... actions) {
    if constexpr (sizeof...(A) == 0) {
        return seq(ActionList{});
    } else {
        ActionPtr items[] = {ActionPtr(std::forward<A>(actions))...};
        return detail::sequenceOf(items, sizeof...(A));
    }
}
ActionPtr spawn(ActionList actions);
template <typename... A>
ActionPtr spawn(A&&... actions) {
    if constexpr (sizeof...(A) == 0) {
        return spawn(ActionList{});
    } else {
        ActionPtr items[] = {ActionPtr(std::forward<A>(actions))...};
        return detail::spawnOf(items, sizeof...(A));
    }
}
ActionPtr repeat(ActionPtr action, unsigned times);
ActionPtr forever(ActionPtr action);
ActionPtr reverse(const ActionPtr& action);

// --- instant actions ---------------------------------------------------------------------------
ActionPtr show();
ActionPtr hide();
ActionPtr flipX(bool flipped);
ActionPtr flipY(bool flipped);
ActionPtr place(Vec2 p);
// Callbacks of up to 48 bytes of captures are kept inside the action.
using ActionCallback = SmallFunction<void()>;
using NodeCallback = SmallFunction<void(Node*)>;
ActionPtr call(ActionCallback fn);
ActionPtr call(NodeCallback fn);  // with the node that runs it

}  // namespace tdm
