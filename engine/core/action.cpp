/*
 * Changes nodes over time or at once, and manages the memory of the action objects.
 * startWithTarget records the node's state, then step takes each frame's time until isDone. A
 * timed action turns elapsed time into a fraction for update, and an instant one calls execute
 * once. step returns the time it did not need, which composites pass on so that chained actions do
 * not drift. Composites hold their children and drive them through the same calls, checking
 * target_ after each child's step because a callback may have stopped them. The free functions at
 * the end build the concrete classes.
 */
#include "engine/core/action.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/node.h"
#include "engine/core/sprite.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TDM_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TDM_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// The casts count as uses: with NDEBUG set, this is the only mention of `bytes` in operator delete
// once the block is in the pool.
#define TDM_POOL_POISON(p, n) ((void)(p), (void)(n))
#define TDM_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tdm {
namespace {

// Float time adds up with rounding; an action counts as ended within a microsecond of its end.
constexpr double kTimeEpsilon = 1e-6;

// --- the action pool ---------------------------------------------------------------------------
// One free list per 16-byte size class up to 256 bytes; bigger actions use the heap directly.
// Blocks are kept for the life of the program (a scene's peak of actions is a few kilobytes).
// Each list is a ring of pointers kept outside the blocks, first in, first out, so a freed block
// holds nothing the pool needs: it is filled with a pattern (a stale pointer to a finished
// action then meets garbage rather than a plausible action), and under the address sanitizer
// it is poisoned and waits behind kQuarantine others before it is handed out again, so a use
// after free is still reported. The ring grows only when the pool does.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = 16;
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kQuarantine = 64;
#else
constexpr size_t kQuarantine = 0;
#endif

// The waiting blocks are slots[head] onward for count entries, wrapping at capacity; head is the
// one freed longest ago.
struct FreeList {
    void** slots = nullptr;
    size_t capacity = 0, head = 0, count = 0;

    // Needs count > 0, which also means capacity is not zero for the modulo; operator new checks
    // this first.
    void* pop() {
        void* block = slots[head];
        head = (head + 1) % capacity;
        --count;
        return block;
    }
    // False when the ring could not grow: the caller gives the block back to the heap.
    bool push(void* block) {
        // A new list has count and capacity both 0, so the first push grows it before the modulo
        // below could divide by zero.
        if (count == capacity && !grow()) return false;
        slots[(head + count) % capacity] = block;
        ++count;
        return true;
    }
    bool grow() {
        const size_t bigger = capacity == 0 ? 32 : 2 * capacity;
        void** more = nullptr;
        try {
            more = static_cast<void**>(::operator new(bigger * sizeof(void*)));
        } catch (const std::bad_alloc&) {
            return false;  // called from operator delete, which must not throw
        }
        // Entries are copied in order from the oldest, which unwraps the ring. Positions taken
        // modulo the old capacity would be wrong under the new one, so head goes back to 0.
        for (size_t i = 0; i < count; ++i) more[i] = slots[(head + i) % capacity];
        ::operator delete(slots);
        // The old ring is replaced only after the allocation succeeded; a failed grow leaves the
        // list as it was.
        slots = more;
        capacity = bigger;
        head = 0;
        return true;
    }
};
// Trivially destructible: actions freed by other statics' destructors at exit still find it.
constinit FreeList pool[kClasses]{};

// Sizes 1 to 16 give class 0, 17 gives 1, 256 gives 15, and 257 gives 16, which is past the pool.
// Zero is handled apart because size - 1 would wrap round.
size_t sizeClass(size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}

}  // namespace

// The pool has no lock, so actions must be created and destroyed on one thread at a time.
void* Action::operator new(std::size_t size) {
    const size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator new(size);
    // The whole class size is allocated, not just `size`, so a block can later serve any action of
    // its class: 40 bytes falls in class 2 and gets 48.
    const size_t bytes = (c + 1) * kGrain;
    FreeList& list = pool[c];
    // With no quarantine this means an empty list. With 64, a block is reused only when at least
    // 65 wait, so 64 stay behind after the pop.
    if (list.count <= kQuarantine) return ::operator new(bytes);
    void* block = list.pop();
    // Must come before the block is returned, as the constructor writes to it straight away.
    TDM_POOL_UNPOISON(block, bytes);
    return block;
}

// `size` must match the one given to operator new, as it alone decides which list the block joins.
void Action::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    const size_t c = sizeClass(size);
    const size_t bytes = (c + 1) * kGrain;
    // The class is tested first, so pool is not indexed out of range for a big action. A block the
    // ring cannot take goes to the heap instead.
    if (c >= kClasses || !pool[c].push(p)) {
        ::operator delete(p);
        return;
    }
#if !defined(NDEBUG)
    // The fill has to come before the poisoning, or the sanitizer would report this very write.
    std::memset(p, 0xdd, bytes);
#endif
    TDM_POOL_POISON(p, bytes);
}

// Clearing removed_ lets an action that was run and removed be started again.
void Action::startWithTarget(Node* target) {
    target_ = target;
    removed_ = false;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Starting over from zero is what lets Repeat run the same object round after round.
    elapsed_ = 0;
}

// Returns the time past the end: with duration 1, elapsed 0.98 and dt 0.05, it returns about 0.03.
// An end reached slightly early, within the epsilon, returns 0 rather than a negative time.
float IntervalAction::step(float dt) {
    elapsed_ += dt;
    // Tested before the division below, so a zero duration goes straight to update(1) and is never
    // divided by.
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
        // Set before execute, so a callback that leads back into step does not run the action a
        // second time.
        done_ = true;
        execute();
    }
    // An instant action takes no time, so the whole of dt is left for whatever follows.
    return dt;
}

namespace {

// --- moves -------------------------------------------------------------------------------------

class MoveTo : public IntervalAction {
public:
    MoveTo(float d, Vec2 end) : IntervalAction(d), end_(end) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        // Read at the start, not at construction, so a move inside a sequence sets out from where
        // the previous link left the node.
        start_ = t->position();
    }
    void update(float t) override {
        // The last step uses end_ itself, since start_ + (end_ - start_) can miss it by a rounding
        // error.
        if (target_) target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
    }
    ActionPtr clone() const override { return make<MoveTo>(duration_, end_); }

private:
    Vec2 start_, end_;
};

// The position is computed from the recorded start on each update, so rounding does not build up.
// It also means that two moves on one node do not add together: the later update overwrites the
// earlier.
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
        // As in MoveTo, the end values are set directly so that the final scale is exact.
        if (t >= 1)
            target_->setScale(endX_, endY_);
        else
            target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
    ActionPtr clone() const override { return make<ScaleTo>(duration_, endX_, endY_); }

private:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the starting scale instead of adding to it: from 2 with a factor of 3, halfway gives
// 2 * 2 = 4 and the end gives 6.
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
    // Undoes the scaling with the inverse factor, so 4 becomes 0.25; a factor of 0 has no inverse
    // and stays 0, avoiding the division.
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
        // fmod keeps the sign and stays inside one turn, so a single correction is enough. From
        // 350 to 10 the difference is -340, which becomes 20: the node turns through 360 to 370,
        // and the last step sets 10.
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

// The angle is not brought into one turn, so 720 really makes two full turns.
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
        // from_ is an int so that a negative marker fits beside the opacities 0 to 255.
        start_ = from_ >= 0 ? from_ : t->opacity();
    }
    void update(float t) override {
        if (!target_) return;
        float v = t >= 1 ? to_ : start_ + (static_cast<float>(to_) - start_) * t;
        // Clamped and rounded before narrowing: halfway from 0 to 255 is 127.5, which becomes 128.
        target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
    }
    ActionPtr clone() const override { return make<FadeTo>(duration_, from_, to_); }
    ActionPtr reverse() const override {
        // A fade from whatever opacity the node had does not know what to return to, so it has no
        // reverse. A sequence or spawn holding it then has none either.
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
    // A negative count becomes 0, which leaves the node's visibility as it was.
    Blink(float d, int times) : IntervalAction(d), times_(std::max(0, times)) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        originalVisible_ = t->isVisible();
    }
    void update(float t) override {
        if (!target_) return;
        // The end restores the visibility found at the start; the zero test also guards the
        // division below.
        if (t >= 1 || times_ == 0) {
            target_->setVisible(originalVisible_);
            return;
        }
        float slice = 1.0f / static_cast<float>(times_);
        float m = std::fmod(t, slice);
        // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
        // 0.5, so the node is hidden up to 0.25, shown up to 0.5, then the same again.
        target_->setVisible(m > slice / 2);
    }
    // Stopping in a hidden half would leave the node invisible, so visibility is restored first,
    // while target_ still points at it.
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
    // Nothing to change: the time counted in IntervalAction::step is the whole effect.
    void update(float) override {}
    ActionPtr clone() const override { return make<DelayTime>(duration_); }
    ActionPtr reverse() const override { return clone(); }
};

// --- Bezier ------------------------------------------------------------------------------------

float bezierAt(float a, float b, float c, float d, float t) {
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// Serves both bezierTo and bezierBy. config_ keeps the points as given, and rel_ holds them as
// offsets from the start, worked out anew at each start.
class BezierBy : public IntervalAction {
public:
    BezierBy(float d, Bezier b, bool absolute)
        : IntervalAction(d), config_(b), absolute_(absolute) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = t->position();
        rel_ = config_;
        if (absolute_) {
            // Absolute points can become offsets only now, when the node's position is known.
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
    // Copies config_, not rel_, so an absolute curve cloned after it has run still aims at the
    // same points.
    ActionPtr clone() const override { return make<BezierBy>(duration_, config_, absolute_); }
    // Runs the curve backwards by swapping the control points and measuring from the old end.
    // Controls (2, 5) and (8, 5) with end (10, 0) become (-2, 5) and (-8, 5) with end (-10, 0). An
    // absolute curve does not know its start in advance, so it returns null.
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
    // The base is initialised before the members, so frames.size() is read before the vector is
    // moved away. The frames are held by plain pointer and must outlive the action and its clones.
    Animate(std::vector<const SpriteFrame*> frames, float perFrame)
        : IntervalAction(perFrame * static_cast<float>(frames.size())),
          frames_(std::move(frames)),
          perFrame_(perFrame) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        // No index equals -1, so a restarted animation sets its first frame again.
        shown_ = -1;
    }
    void update(float t) override {
        // Gives null for a missing target as well as for a node that is not a Sprite; the
        // animation then just lets its time pass.
        auto* sprite = dynamic_cast<Sprite*>(target_);
        if (!sprite || frames_.empty()) return;
        auto n = static_cast<int>(frames_.size());
        // With 5 frames, t = 0.5 gives index 2. The min covers a t just below 1 whose product
        // rounds up to n.
        int index = t >= 1 ? n - 1 : std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
        if (index != shown_) {
            shown_ = index;
            // A null entry keeps its share of the time while the previous picture stays up.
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

// The links of a sequence or a spawn, never null. The usual few are kept in place; a longer
// list goes to the heap.
class ActionArray {
public:
    ActionArray() = default;
    // Moves the pointers out of the caller's array. Nulls are dropped, and counted out first so
    // that a long list is reserved once at its right size.
    ActionArray(ActionPtr* items, size_t count) {
        size_t n = 0;
        for (size_t i = 0; i < count; ++i)
            if (items[i]) ++n;
        if (n > kInline) spill_.reserve(n);
        for (size_t i = 0; i < count; ++i)
            if (items[i]) push(std::move(items[i]));
    }
    // The source's size must be zeroed too: its moved-from vector is empty, so it would otherwise
    // claim links in inline slots that are now null.
    ActionArray(ActionArray&& o) noexcept
        : spill_(std::move(o.spill_)), size_(std::exchange(o.size_, 0)) {
        for (size_t i = 0; i < kInline; ++i) inline_[i] = std::move(o.inline_[i]);
    }
    ActionArray& operator=(ActionArray&&) = delete;

    void push(ActionPtr a) {
        if (!a) return;
        // The links are either all inline or all in spill_, never split, because data() hands out
        // one contiguous block.
        if (size_ < kInline && spill_.empty()) {
            inline_[size_++] = std::move(a);
            return;
        }
        // The fifth link moves the first four to the heap ahead of it, which keeps their order.
        if (spill_.empty()) {
            spill_.reserve(size_ + 1);
            for (size_t i = 0; i < size_; ++i) spill_.push_back(std::move(inline_[i]));
        }
        spill_.push_back(std::move(a));
        ++size_;
    }
    size_t size() const { return size_; }
    Action* operator[](size_t i) const { return data()[i].get(); }
    const ActionPtr* begin() const { return data(); }
    const ActionPtr* end() const { return data() + size_; }

private:
    static constexpr size_t kInline = 4;
    const ActionPtr* data() const { return spill_.empty() ? inline_ : spill_.data(); }

    ActionPtr inline_[kInline];
    std::vector<ActionPtr> spill_;
    size_t size_ = 0;
};

ActionArray arrayOf(ActionList& list) {
    // Empties the list it is given, so callers pass one they own and no longer need.
    return ActionArray(list.data(), list.size());
}

class Sequence : public Action {
public:
    explicit Sequence(ActionArray&& actions) : actions_(std::move(actions)) {}
    // Only rewinds. The first link is started in step, and each later one after its predecessor
    // ends, so that it records the state the predecessor left.
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        current_ = 0;
        started_ = false;
    }
    float step(float dt) override {
        // Each link starts in the frame the previous one ends, with the time left over.
        while (current_ < actions_.size()) {
            Action* a = actions_[current_];
            if (!started_) {
                a->startWithTarget(target_);
                started_ = true;
            }
            // Remembered because a callback in the link may stop this sequence or start it on
            // another node; either way the loop must not go on with its old position.
            Node* target = target_;
            dt = a->step(dt);
            if (!target_ || target_ != target) return 0;  // stopped from inside a callback
            // An unfinished link has used up all the time.
            if (!a->isDone()) return 0;
            ++current_;
            started_ = false;
        }
        // All links are done, and what is left goes to the enclosing action. An empty sequence
        // gets here at once with dt untouched.
        return dt;
    }
    bool isDone() const override { return current_ >= actions_.size(); }
    void stop() override {
        // Finished links and those not yet started have nothing to stop.
        if (current_ < actions_.size() && started_) actions_[current_]->stop();
        Action::stop();
    }
    float duration() const override {
        float d = 0;
        for (auto& a : actions_) d += a->duration();
        return d;
    }
    // Copies the setup but not the progress: the clone starts from its first link.
    ActionPtr clone() const override {
        ActionArray copies;
        for (auto& a : actions_) copies.push(a->clone());
        return make<Sequence>(std::move(copies));
    }
    // Reverses each link and their order, so a, b becomes reversed b, then reversed a. One link
    // without a reverse makes the whole result null, not a partial sequence.
    ActionPtr reverse() const override {
        ActionArray reversed;
        for (size_t i = actions_.size(); i-- > 0;) {
            auto r = actions_[i]->reverse();
            if (!r) return nullptr;
            reversed.push(std::move(r));
        }
        return make<Sequence>(std::move(reversed));
    }

private:
    ActionArray actions_;
    size_t current_ = 0;
    bool started_ = false;
};

class Spawn : public Action {
public:
    explicit Spawn(ActionArray&& actions) : actions_(std::move(actions)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        // All children start together, so each records the node's state before any of them has
        // changed it.
        for (auto& a : actions_) a->startWithTarget(t);
    }
    float step(float dt) override {
        float left = dt;
        Node* target = target_;
        for (auto& a : actions_) {
            // A finished child is left alone, or it would set its end value again each frame and
            // override later changes.
            if (a->isDone()) continue;
            // The child that ends last decides the remainder: with dt 0.1 and children needing
            // 0.02 and 0.07, the leftovers are 0.08 and 0.03, and 0.03 is passed on.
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
        // The longest child sets the length.
        float d = 0;
        for (auto& a : actions_) d = std::max(d, a->duration());
        return d;
    }
    ActionPtr clone() const override {
        ActionArray copies;
        for (auto& a : actions_) copies.push(a->clone());
        return make<Spawn>(std::move(copies));
    }
    ActionPtr reverse() const override {
        ActionArray reversed;
        for (auto& a : actions_) {
            auto r = a->reverse();
            if (!r) return nullptr;
            reversed.push(std::move(r));
        }
        return make<Spawn>(std::move(reversed));
    }

private:
    ActionArray actions_;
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
        // Several rounds can fit in one frame: an inner action of 0.1 with dt 0.25 completes twice
        // and goes 0.05 into its third round.
        while (!isDone()) {
            dt = inner_->step(dt);
            if (!target_ || target_ != target) return 0;
            if (!inner_->isDone()) return 0;
            ++done_;
            // Returns before the restart below, so the inner action is not begun again after its
            // last round.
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
    // A forever repeat multiplies by 0 and so reports 0, the same as an empty one; isDone tells
    // the two apart.
    float duration() const override {
        return inner_ ? inner_->duration() * static_cast<float>(times_) : 0;
    }
    ActionPtr clone() const override {
        return make<Repeat>(inner_ ? inner_->clone() : nullptr, times_);
    }
    // Null when there is no inner action or when it cannot be reversed; otherwise the count,
    // including 0 for forever, carries over.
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
    // The opposite of what was set, not a return to the earlier visibility: reversing show() on a
    // visible node hides it.
    ActionPtr reverse() const override { return make<Show>(!visible_); }

private:
    bool visible_;
};

class Flip : public InstantAction {
public:
    Flip(bool horizontal, bool flipped) : horizontal_(horizontal), flipped_(flipped) {}
    void execute() override {
        // A node that is not a Sprite is left unchanged.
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
    explicit CallFunc(ActionCallback fn) : fn_(std::move(fn)) {}
    void execute() override {
        // Skipped for an empty callback or when the action has no target.
        if (fn_ && target_) fn_();
    }
    ActionPtr clone() const override { return make<CallFunc>(fn_); }
    // A call cannot be undone, so its reverse makes the same call; this keeps sequences containing
    // callbacks reversible.
    ActionPtr reverse() const override { return clone(); }

private:
    ActionCallback fn_;
};

class CallFuncN : public InstantAction {
public:
    explicit CallFuncN(NodeCallback fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (fn_ && target_) fn_(target_);
    }
    ActionPtr clone() const override { return make<CallFuncN>(fn_); }
    ActionPtr reverse() const override { return clone(); }

private:
    NodeCallback fn_;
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
    // The fixed start of 0 means that a node already visible drops to transparent at the first
    // update and then fades in.
    return make<FadeTo>(d, 0, 255);
}
ActionPtr fadeOut(float d) {
    return make<FadeTo>(d, 255, 0);
}
ActionPtr fadeTo(float d, uint8_t opacity) {
    // The -1 makes the fade begin at the node's opacity at that moment.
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
    return make<Sequence>(arrayOf(actions));
}
ActionPtr spawn(ActionList actions) {
    return make<Spawn>(arrayOf(actions));
}
ActionPtr detail::sequenceOf(ActionPtr* items, size_t count) {
    // The array's pointers are moved from, so its non-null entries are empty afterwards.
    return make<Sequence>(ActionArray(items, count));
}
ActionPtr detail::spawnOf(ActionPtr* items, size_t count) {
    return make<Spawn>(ActionArray(items, count));
}
ActionPtr repeat(ActionPtr action, unsigned times) {
    // A count of 0 would mean forever to Repeat, so it is raised to 1.
    return make<Repeat>(std::move(action), std::max(1u, times));
}
ActionPtr forever(ActionPtr action) {
    // As isDone stays false, links placed after this in a sequence are never reached.
    return make<Repeat>(std::move(action), 0);
}
// Null goes in and comes out as null, and a null result for a real action means it has no reverse,
// so callers must check it.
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
ActionPtr call(ActionCallback fn) {
    return make<CallFunc>(std::move(fn));
}
ActionPtr call(NodeCallback fn) {
    return make<CallFuncN>(std::move(fn));
}

}  // namespace tdm
