/*
 * Implements the tree, transforms, actions and drawing order of scene nodes. A parent holds
 * counted references to its children, which point back with a raw pointer, and attach and detach
 * keep the two sides in step and pass on entering and leaving the stage. A node stores its own
 * actions and registers with the action manager when it is running, while timers are handed to the
 * scheduler under the node's pointer. Drawing walks the sorted children and multiplies transforms
 * on the way down.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cassert>

#include "engine/core/action.h"
#include "engine/core/layer.h"
#include "engine/core/scheduler.h"

namespace tdm {
namespace {
// Shared by all nodes and raised on each add or reorder; an arrival of 0 means the node was never
// added.
uint64_t nextArrival = 0;
}

Node::Node() = default;

// Children may outlive this node if something else holds them, so their back pointers are cleared.
// The action manager and scheduler were given this raw pointer and must be told to drop it.
Node::~Node() {
    for (auto& child : children_) child->parent_ = nullptr;
    if (actionsRegistered_) ActionManager::instance().remove(this);
    for (auto& a : actions_) a->stop();
    Scheduler::instance().unscheduleAll(this);
}

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setIgnoreAnchorForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

// The rightmost factor applies first: anchor to the origin, then scale, rotation and the move to
// the pivot. With position (100, 50), size 40 by 20 and anchor 0.5, the anchor offset is (20, 10)
// and the lower-left corner lands on (80, 40). With ignoreAnchor_ set, the pivot becomes (120, 60)
// and the corner lands on (100, 50).
Affine Node::nodeToParentTransform() const {
    Vec2 anchorPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The anchor is where position puts the node, unless the node is placed by its corner.
    Vec2 pivot = ignoreAnchor_ ? position_ + anchorPoints : position_;
    Affine t = Affine::translation(pivot.x, pivot.y);
    if (rotation_ != 0) t = t * Affine::rotation(degToRad(-rotation_));
    if (scaleX_ != 1 || scaleY_ != 1) t = t * Affine::scaling(scaleX_, scaleY_);
    return t * Affine::translation(-anchorPoints.x, -anchorPoints.y);
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Ancestors multiply on the left, so a point passes through the nearest parent first and the
    // root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- the tree ------------------------------------------------------------------------------------

void Node::insertSorted(RefPtr<Node> child) {
    // Equal z keeps arrival order: insert after every sibling with z <= child's.
    auto it = std::upper_bound(children_.begin(), children_.end(), child->z_,
                               [](int z, const RefPtr<Node>& n) { return z < n->z_; });
    children_.insert(it, std::move(child));
}

void Node::attach(Node* child, int z, int tag) {
    if (!child) return;
    assert(child->parent_ == nullptr && "node already has a parent");
    // Where asserts are compiled out, a child that already has a parent stays where it is.
    if (child->parent_) return;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = ++nextArrival;
    child->parent_ = this;
    insertSorted(RefPtr<Node>(child));
    // This comes after the link and the insert, so an onEnter override finds its parent set and
    // itself in the child list.
    if (running_) child->onEnter();
}

// Changing z_ in place would break the sorting that insertSorted relies on, so the child is taken
// out and put back. Even with an unchanged z it moves behind its equals: for A and B both at z 0,
// reordering A to 0 gives B, A.
void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    RefPtr<Node> keep = *it;
    children_.erase(it);
    keep->z_ = z;
    keep->arrival_ = ++nextArrival;
    insertSorted(std::move(keep));
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::detach(Node* child, bool doCleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The list may hold the last reference, so this one keeps the child alive until its parent
    // pointer is cleared. onExit runs while the child is still linked, so an override can reach
    // its parent.
    RefPtr<Node> keep = *it;
    if (keep->running_) keep->onExit();
    if (doCleanup) keep->cleanup();
    // onExit may have changed the list: look the child up again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    keep->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool doCleanup) {
    detach(child, doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* c = getChildByTag(tag)) detach(c, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    while (!children_.empty()) detach(children_.back().get(), doCleanup);
}

void Node::removeFromParent(bool doCleanup) {
    // The parent may hold the last reference, so this node may be gone when detach returns.
    if (parent_) parent_->detach(this, doCleanup);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

void Node::onEnter() {
    running_ = true;
    // Off stage, runAction only stores the action, so the node registers here.
    if (!actions_.empty()) ActionManager::instance().add(this);
    // Indexing with a fresh size copes with an onEnter that changes the list, where an iterator
    // could be left invalid. A child added meanwhile was already entered by attach, as running_ is
    // set, and the test below skips it.
    for (size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (!c->running_) c->onEnter();
    }
}

void Node::onExit() {
    // Cleared before the loop, so a child added by an onExit override is not entered.
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (c->running_) c->onExit();
    }
}

// Also gives null when the topmost ancestor is not a Scene.
Scene* Node::scene() const {
    if (!running_) return nullptr;
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return const_cast<Scene*>(dynamic_cast<const Scene*>(n));
}

// --- actions -------------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) return nullptr;
    // An action object runs on one node at a time; running it again restarts it.
    if (Node* old = action->target(); old && !action->removed()) old->stopAction(action.get());
    action->startWithTarget(this);
    // A script re-arming from its own last callback holds two actions for a moment (the one
    // ending is dropped after the walk): room for that from the start, so it never grows in a
    // steady frame.
    if (actions_.capacity() == 0) actions_.reserve(4);
    actions_.push_back(action);
    if (running_) ActionManager::instance().add(this);
    return action.get();
}

void Node::stopAction(Action* action) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].get() != action || action->removed()) continue;
        action->markRemoved();
        action->stop();
        // During a stepActions walk the entry is only marked, because erasing it would shift the
        // indexes; the walk erases it at the end.
        if (actionLock_ == 0) actions_.erase(actions_.begin() + static_cast<ptrdiff_t>(i));
        return;
    }
}

void Node::stopAllActions() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        RefPtr<Action> a = actions_[i];
        if (a->removed()) continue;
        // Marked before stop(), so a nested call to stop the same action skips it.
        a->markRemoved();
        a->stop();
    }
    if (actionLock_ == 0) actions_.clear();
}

void Node::stopActionByTag(int tag) {
    if (Action* a = getActionByTag(tag)) stopAction(a);
}

Action* Node::getActionByTag(int tag) const {
    for (const auto& a : actions_)
        if (!a->removed() && a->tag() == tag) return a.get();
    return nullptr;
}

size_t Node::numberOfRunningActions() const {
    return static_cast<size_t>(
        std::count_if(actions_.begin(), actions_.end(), [](auto& a) { return !a->removed(); }));
}

// The lock keeps entries in place while callbacks run. If the first of three actions stops the
// second, that one is marked, skipped at i = 1 and erased after the walk, and the third is still
// stepped at i = 2.
void Node::stepActions(float dt) {
    ++actionLock_;
    // Actions added by a callback during this walk wait for the next frame.
    const size_t n = actions_.size();
    for (size_t i = 0; i < n && i < actions_.size(); ++i) {
        Action* a = actions_[i].get();
        if (a->removed()) continue;
        RefPtr<Action> keep(a);
        a->step(dt);
        // step() may have led to this action being stopped already, and it must not be stopped
        // twice.
        if (!a->removed() && a->isDone()) {
            a->markRemoved();
            a->stop();
        }
    }
    --actionLock_;
    if (actionLock_ == 0) std::erase_if(actions_, [](const auto& a) { return a->removed(); });
}

// --- timers --------------------------------------------------------------------------------------

void Node::schedule(TimerCallback cb, std::string_view key, float interval, unsigned repeat,
                    float delay) {
    Scheduler::instance().schedule(this, std::move(cb), key, interval, repeat, delay);
}

void Node::scheduleOnce(TimerCallback cb, std::string_view key, float delayTime) {
    // A repeat of 0 gives one firing, since a timer fires repeat + 1 times.
    Scheduler::instance().schedule(this, std::move(cb), key, 0, 0, delayTime);
}

void Node::unschedule(std::string_view key) {
    Scheduler::instance().unschedule(this, key);
}
bool Node::isScheduled(std::string_view key) const {
    return Scheduler::instance().isScheduled(this, key);
}
void Node::scheduleUpdate() {
    Scheduler::instance().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Scheduler::instance().unscheduleUpdate(this);
}
void Node::unscheduleAllCallbacks() {
    Scheduler::instance().unscheduleAll(this);
}

// --- drawing -------------------------------------------------------------------------------------

void Node::visit(DrawList& list, const Affine& parentWorld, uint16_t clip) const {
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    if (std::optional<Rect> own = clipRect()) {
        Rect r = *own;
        // Nested windows intersect: x from 0 to 100 inside x from 50 to 200 leaves 50 to 100.
        // Index 0 is read as no clip, so list.clips must already hold an entry before the first
        // push.
        if (clip != 0) r = r.intersection(list.clips[clip]);
        list.clips.push_back(r);
        clip = static_cast<uint16_t>(list.clips.size() - 1);
    }
    size_t i = 0;
    // Children with negative z draw before their parent.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(list, world, clip);
    draw(list, world, clip);
    // Carries on from the same i; the children are sorted, so those left have z of 0 or more.
    for (; i < children_.size(); ++i) children_[i]->visit(list, world, clip);
}

}  // namespace tdm
