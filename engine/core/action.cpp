#include "engine/core/action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/sprite.h"

namespace tdm {
namespace {

// Float time adds up with rounding; an action counts as ended within a microsecond of its end.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    removed_ = false;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

float IntervalAction::step(float dt) {
    elapsed_ += dt;
    if (isDone()) {
        update(1.0f);
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

bool IntervalAction::isDone() const {
    return elapsed_ >= duration_ - kTimeEpsilon;
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float InstantAction::step(float dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

namespace {

// --- moves -------------------------------------------------------------------------------------

class MoveTo : public IntervalAction {
public:
    MoveTo(float d, Vec2 end) : IntervalAction(d), end_(end) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = t->position();
    }
    void update(float t) override {
        if (target_) target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
    }
    ActionPtr clone() const override { return make<MoveTo>(duration_, end_); }

private:
    Vec2 start_, end_;
};

class MoveBy : public IntervalAction {
public:
    MoveBy(float d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = t->position();
    }
    void update(float t) override {
        if (target_) target_->setPosition(start_ + delta_ * t);
    }
    ActionPtr clone() const override { return make<MoveBy>(duration_, delta_); }
    ActionPtr reverse() const override { return make<MoveBy>(duration_, -delta_); }

private:
    Vec2 start_, delta_;
};

// --- scales ------------------------------------------------------------------------------------

class ScaleTo : public IntervalAction {
public:
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        startX_ = t->scaleX();
        startY_ = t->scaleY();
    }
    void update(float t) override {
        if (!target_) return;
        if (t >= 1)
            target_->setScale(endX_, endY_);
        else
            target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
    ActionPtr clone() const override { return make<ScaleTo>(duration_, endX_, endY_); }

private:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public IntervalAction {
public:
    ScaleBy(float d, float sx, float sy) : IntervalAction(d), byX_(sx), byY_(sy) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        startX_ = t->scaleX();
        startY_ = t->scaleY();
    }
    void update(float t) override {
        if (!target_) return;
        float fx = t >= 1 ? byX_ : 1 + (byX_ - 1) * t;
        float fy = t >= 1 ? byY_ : 1 + (byY_ - 1) * t;
        target_->setScale(startX_ * fx, startY_ * fy);
    }
    ActionPtr clone() const override { return make<ScaleBy>(duration_, byX_, byY_); }
    ActionPtr reverse() const override {
        return make<ScaleBy>(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
    }

private:
    float startX_ = 1, startY_ = 1, byX_, byY_;
};

// --- rotations ---------------------------------------------------------------------------------

class RotateTo : public IntervalAction {
public:
    RotateTo(float d, float angle) : IntervalAction(d), end_(angle) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        // Turn by the difference brought into [-180, 180]: the shorter way round.
        origin_ = t->rotation();
        float diff = std::fmod(end_ - origin_, 360.0f);
        if (diff > 180) diff -= 360;
        if (diff < -180) diff += 360;
        diff_ = diff;
    }
    void update(float t) override {
        if (!target_) return;
        // The last step lands on the angle asked for, not on an equal angle a turn away.
        target_->setRotation(t >= 1 ? end_ : origin_ + diff_ * t);
    }
    ActionPtr clone() const override { return make<RotateTo>(duration_, end_); }

private:
    float origin_ = 0, end_, diff_ = 0;
};

class RotateBy : public IntervalAction {
public:
    RotateBy(float d, float angle) : IntervalAction(d), by_(angle) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = t->rotation();
    }
    void update(float t) override {
        if (target_) target_->setRotation(start_ + by_ * t);
    }
    ActionPtr clone() const override { return make<RotateBy>(duration_, by_); }
    ActionPtr reverse() const override { return make<RotateBy>(duration_, -by_); }

private:
    float start_ = 0, by_;
};

// --- opacity and visibility -------------------------------------------------------------------

class FadeTo : public IntervalAction {
public:
    // from < 0: start from the opacity the node has when the action starts.
    FadeTo(float d, int from, uint8_t to) : IntervalAction(d), from_(from), to_(to) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = from_ >= 0 ? from_ : t->opacity();
    }
    void update(float t) override {
        if (!target_) return;
        float v = t >= 1 ? to_ : start_ + (static_cast<float>(to_) - start_) * t;
        target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
    }
    ActionPtr clone() const override { return make<FadeTo>(duration_, from_, to_); }
    ActionPtr reverse() const override {
        if (from_ < 0) return nullptr;
        return make<FadeTo>(duration_, to_, static_cast<uint8_t>(from_));
    }

private:
    int from_;
    uint8_t to_;
    float start_ = 0;
};

class Blink : public IntervalAction {
public:
    Blink(float d, int times) : IntervalAction(d), times_(std::max(0, times)) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        originalVisible_ = t->isVisible();
    }
    void update(float t) override {
        if (!target_) return;
        if (t >= 1 || times_ == 0) {
            target_->setVisible(originalVisible_);
            return;
        }
        float slice = 1.0f / static_cast<float>(times_);
        float m = std::fmod(t, slice);
        target_->setVisible(m > slice / 2);
    }
    void stop() override {
        if (target_) target_->setVisible(originalVisible_);
        IntervalAction::stop();
    }
    ActionPtr clone() const override { return make<Blink>(duration_, times_); }
    ActionPtr reverse() const override { return clone(); }

private:
    int times_;
    bool originalVisible_ = true;
};

class DelayTime : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    void update(float) override {}
    ActionPtr clone() const override { return make<DelayTime>(duration_); }
    ActionPtr reverse() const override { return clone(); }
};

// --- Bezier ------------------------------------------------------------------------------------

float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

class BezierBy : public IntervalAction {
public:
    BezierBy(float d, Bezier b, bool absolute)
        : IntervalAction(d), config_(b), absolute_(absolute) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = t->position();
        rel_ = config_;
        if (absolute_) {
            rel_.control1 = config_.control1 - start_;
            rel_.control2 = config_.control2 - start_;
            rel_.end = config_.end - start_;
        }
    }
    void update(float t) override {
        if (!target_) return;
        if (t >= 1) {
            target_->setPosition(start_ + rel_.end);
            return;
        }
        float x = bezierAt(0, rel_.control1.x, rel_.control2.x, rel_.end.x, t);
        float y = bezierAt(0, rel_.control1.y, rel_.control2.y, rel_.end.y, t);
        target_->setPosition(start_ + Vec2(x, y));
    }
    ActionPtr clone() const override { return make<BezierBy>(duration_, config_, absolute_); }
    ActionPtr reverse() const override {
        if (absolute_) return nullptr;
        Bezier r{config_.control2 - config_.end, config_.control1 - config_.end, -config_.end};
        return make<BezierBy>(duration_, r, false);
    }

private:
    Bezier config_, rel_;
    bool absolute_;
    Vec2 start_;
};

// --- frame animation ---------------------------------------------------------------------------

class Animate : public IntervalAction {
public:
    Animate(std::vector<const SpriteFrame*> frames, float perFrame)
        : IntervalAction(perFrame * static_cast<float>(frames.size())),
          frames_(std::move(frames)),
          perFrame_(perFrame) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        shown_ = -1;
    }
    void update(float t) override {
        auto* sprite = dynamic_cast<Sprite*>(target_);
        if (!sprite || frames_.empty()) return;
        auto n = static_cast<int>(frames_.size());
        int index = t >= 1 ? n - 1 : std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
        if (index != shown_) {
            shown_ = index;
            if (frames_[index]) sprite->setSpriteFrame(*frames_[index]);
        }
    }
    ActionPtr clone() const override { return make<Animate>(frames_, perFrame_); }
    ActionPtr reverse() const override {
        return make<Animate>(std::vector<const SpriteFrame*>(frames_.rbegin(), frames_.rend()),
                             perFrame_);
    }

private:
    std::vector<const SpriteFrame*> frames_;
    float perFrame_;
    int shown_ = -1;
};

// --- composition -------------------------------------------------------------------------------

class Sequence : public Action {
public:
    explicit Sequence(ActionList actions) : actions_(std::move(actions)) {
        std::erase_if(actions_, [](const ActionPtr& a) { return !a; });
    }
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        current_ = 0;
        started_ = false;
    }
    float step(float dt) override {
        // Each link starts in the frame the previous one ends, with the time left over.
        while (current_ < actions_.size()) {
            Action* a = actions_[current_].get();
            if (!started_) {
                a->startWithTarget(target_);
                started_ = true;
            }
            Node* target = target_;
            dt = a->step(dt);
            if (!target_ || target_ != target) return 0;  // stopped from inside a callback
            if (!a->isDone()) return 0;
            ++current_;
            started_ = false;
        }
        return dt;
    }
    bool isDone() const override { return current_ >= actions_.size(); }
    void stop() override {
        if (current_ < actions_.size() && started_) actions_[current_]->stop();
        Action::stop();
    }
    float duration() const override {
        float d = 0;
        for (auto& a : actions_) d += a->duration();
        return d;
    }
    ActionPtr clone() const override {
        ActionList copies;
        for (auto& a : actions_) copies.push_back(a->clone());
        return make<Sequence>(std::move(copies));
    }
    ActionPtr reverse() const override {
        ActionList reversed;
        for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
            auto r = (*it)->reverse();
            if (!r) return nullptr;
            reversed.push_back(r);
        }
        return make<Sequence>(std::move(reversed));
    }

private:
    ActionList actions_;
    size_t current_ = 0;
    bool started_ = false;
};

class Spawn : public Action {
public:
    explicit Spawn(ActionList actions) : actions_(std::move(actions)) {
        std::erase_if(actions_, [](const ActionPtr& a) { return !a; });
    }
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        for (auto& a : actions_) a->startWithTarget(t);
    }
    float step(float dt) override {
        float left = dt;
        Node* target = target_;
        for (auto& a : actions_) {
            if (a->isDone()) continue;
            left = std::min(left, a->step(dt));
            if (!target_ || target_ != target) return 0;
        }
        return isDone() ? left : 0;
    }
    bool isDone() const override {
        return std::all_of(actions_.begin(), actions_.end(), [](auto& a) { return a->isDone(); });
    }
    void stop() override {
        for (auto& a : actions_)
            if (!a->isDone()) a->stop();
        Action::stop();
    }
    float duration() const override {
        float d = 0;
        for (auto& a : actions_) d = std::max(d, a->duration());
        return d;
    }
    ActionPtr clone() const override {
        ActionList copies;
        for (auto& a : actions_) copies.push_back(a->clone());
        return make<Spawn>(std::move(copies));
    }
    ActionPtr reverse() const override {
        ActionList reversed;
        for (auto& a : actions_) {
            auto r = a->reverse();
            if (!r) return nullptr;
            reversed.push_back(r);
        }
        return make<Spawn>(std::move(reversed));
    }

private:
    ActionList actions_;
};

// `times` == 0 repeats forever.
class Repeat : public Action {
public:
    Repeat(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        done_ = 0;
        if (inner_) inner_->startWithTarget(t);
    }
    float step(float dt) override {
        if (!inner_) return dt;
        // A zero-length inner action would spin forever within one frame: once per frame.
        bool zeroLength = inner_->duration() <= 0;
        Node* target = target_;
        while (!isDone()) {
            dt = inner_->step(dt);
            if (!target_ || target_ != target) return 0;
            if (!inner_->isDone()) return 0;
            ++done_;
            if (isDone()) return dt;
            inner_->startWithTarget(target_);
            if (zeroLength) return 0;
        }
        return dt;
    }
    bool isDone() const override { return times_ != 0 && done_ >= times_; }
    void stop() override {
        if (inner_) inner_->stop();
        Action::stop();
    }
    float duration() const override {
        return inner_ ? inner_->duration() * static_cast<float>(times_) : 0;
    }
    ActionPtr clone() const override {
        return make<Repeat>(inner_ ? inner_->clone() : nullptr, times_);
    }
    ActionPtr reverse() const override {
        auto r = inner_ ? inner_->reverse() : nullptr;
        return r ? make<Repeat>(r, times_) : nullptr;
    }

private:
    ActionPtr inner_;
    unsigned times_;
    unsigned done_ = 0;
};

// --- instant actions ---------------------------------------------------------------------------

class Show : public InstantAction {
public:
    explicit Show(bool visible) : visible_(visible) {}
    void execute() override {
        if (target_) target_->setVisible(visible_);
    }
    ActionPtr clone() const override { return make<Show>(visible_); }
    ActionPtr reverse() const override { return make<Show>(!visible_); }

private:
    bool visible_;
};

class Flip : public InstantAction {
public:
    Flip(bool horizontal, bool flipped) : horizontal_(horizontal), flipped_(flipped) {}
    void execute() override {
        if (auto* s = dynamic_cast<Sprite*>(target_)) {
            if (horizontal_)
                s->setFlippedX(flipped_);
            else
                s->setFlippedY(flipped_);
        }
    }
    ActionPtr clone() const override { return make<Flip>(horizontal_, flipped_); }
    ActionPtr reverse() const override { return make<Flip>(horizontal_, !flipped_); }

private:
    bool horizontal_, flipped_;
};

class Place : public InstantAction {
public:
    explicit Place(Vec2 p) : p_(p) {}
    void execute() override {
        if (target_) target_->setPosition(p_);
    }
    ActionPtr clone() const override { return make<Place>(p_); }

private:
    Vec2 p_;
};

class CallFunc : public InstantAction {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (fn_ && target_) fn_();
    }
    ActionPtr clone() const override { return make<CallFunc>(fn_); }
    ActionPtr reverse() const override { return clone(); }

private:
    std::function<void()> fn_;
};

class CallFuncN : public InstantAction {
public:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (fn_ && target_) fn_(target_);
    }
    ActionPtr clone() const override { return make<CallFuncN>(fn_); }
    ActionPtr reverse() const override { return clone(); }

private:
    std::function<void(Node*)> fn_;
};

}  // namespace

ActionPtr moveTo(float d, Vec2 p) {
    return make<MoveTo>(d, p);
}
ActionPtr moveBy(float d, Vec2 delta) {
    return make<MoveBy>(d, delta);
}
ActionPtr scaleTo(float d, float s) {
    return make<ScaleTo>(d, s, s);
}
ActionPtr scaleTo(float d, float sx, float sy) {
    return make<ScaleTo>(d, sx, sy);
}
ActionPtr scaleBy(float d, float s) {
    return make<ScaleBy>(d, s, s);
}
ActionPtr scaleBy(float d, float sx, float sy) {
    return make<ScaleBy>(d, sx, sy);
}
ActionPtr rotateTo(float d, float degrees) {
    return make<RotateTo>(d, degrees);
}
ActionPtr rotateBy(float d, float degrees) {
    return make<RotateBy>(d, degrees);
}
ActionPtr fadeIn(float d) {
    return make<FadeTo>(d, 0, 255);
}
ActionPtr fadeOut(float d) {
    return make<FadeTo>(d, 255, 0);
}
ActionPtr fadeTo(float d, uint8_t opacity) {
    return make<FadeTo>(d, -1, opacity);
}
ActionPtr blink(float d, int times) {
    return make<Blink>(d, times);
}
ActionPtr delay(float d) {
    return make<DelayTime>(d);
}
ActionPtr bezierTo(float d, Bezier b) {
    return make<BezierBy>(d, b, true);
}
ActionPtr bezierBy(float d, Bezier b) {
    return make<BezierBy>(d, b, false);
}
ActionPtr animate(std::vector<const SpriteFrame*> frames, float delayPerFrame) {
    return make<Animate>(std::move(frames), delayPerFrame);
}
ActionPtr seq(ActionList actions) {
    return make<Sequence>(std::move(actions));
}
ActionPtr spawn(ActionList actions) {
    return make<Spawn>(std::move(actions));
}
ActionPtr repeat(ActionPtr action, unsigned times) {
    return make<Repeat>(std::move(action), std::max(1u, times));
}
ActionPtr forever(ActionPtr action) {
    return make<Repeat>(std::move(action), 0);
}
ActionPtr reverse(const ActionPtr& action) {
    return action ? action->reverse() : nullptr;
}
ActionPtr show() {
    return make<Show>(true);
}
ActionPtr hide() {
    return make<Show>(false);
}
ActionPtr flipX(bool flipped) {
    return make<Flip>(true, flipped);
}
ActionPtr flipY(bool flipped) {
    return make<Flip>(false, flipped);
}
ActionPtr place(Vec2 p) {
    return make<Place>(p);
}
ActionPtr call(std::function<void()> fn) {
    return make<CallFunc>(std::move(fn));
}
ActionPtr call(std::function<void(Node*)> fn) {
    return make<CallFuncN>(std::move(fn));
}

}  // namespace tdm
