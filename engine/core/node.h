// The scene graph's node: a transform, a place among its siblings, and the actions and timers
// that run on it while it is on stage.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"

namespace tdm {

class Action;
class Scene;
template <typename T>
class Built;

constexpr int kNoTag = -1;

class Node : public Ref {
public:
    static RefPtr<Node> create() { return make<Node>(); }
    Node();
    ~Node() override;

    // What `tandrimo run` calls this kind of node ("Node", "Sprite", "Layer", ...).
    virtual std::string_view typeName() const { return "Node"; }

    // --- transform -------------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }

    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);

    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale (x; meaningful when both are the same).
    float scale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }

    // Degrees, positive turns clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float degrees);

    // Layers, scenes and menus are placed by their lower-left corner; scaling and rotation
    // still pivot on the anchor.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool ignore);

    // node space -> parent space
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

    // The content rectangle under node-to-parent, as an axis-aligned box in the parent's space.
    Rect boundingBox() const;
    // The same box in design (world) space.
    Rect worldBoundingBox() const;

    // --- appearance --------------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3B color() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // Cuts this node's subtree to a rectangle in design points when drawn. A node whose
    // window moves overrides clipRect(), which is read each time the node is drawn.
    void setClipRect(std::optional<Rect> r) { clip_ = r; }
    virtual std::optional<Rect> clipRect() const { return clip_; }

    // --- the tree ----------------------------------------------------------------------------
    Node* parent() const { return parent_; }
    const std::vector<RefPtr<Node>>& children() const { return children_; }
    int localZOrder() const { return z_; }
    uint64_t orderOfArrival() const { return arrival_; }

    // Adds a child (kept in z-order, equal z in order of addition) and returns it.
    template <typename T>
    T* addChild(const RefPtr<T>& child, int z, int tag) {
        attach(child.get(), z, tag);
        return child.get();
    }
    template <typename T>
    T* addChild(const RefPtr<T>& child, int z) {
        attach(child.get(), z, child ? child->tag() : kNoTag);
        return child.get();
    }
    template <typename T>
    T* addChild(const RefPtr<T>& child) {
        attach(child.get(), child ? child->localZOrder() : 0, child ? child->tag() : kNoTag);
        return child.get();
    }
    // Adds a node made with the fluent builder (engine/core/builder.h), with its z and tag.
    template <typename T>
    T* add(Built<T> built);
    void reorderChild(Node* child, int z);

    Node* getChildByTag(int tag) const;
    // Removing with clean-up stops the removed nodes' actions and timers for good; without,
    // they wait until the node is added again.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // Only the node itself (and its subtree) stops: actions, timers.
    void cleanup();

    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // The scene this node is in, or null while off stage.
    Scene* scene() const;

    // --- actions -----------------------------------------------------------------------------
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;
    // Called by the action manager once per frame while on stage.
    void stepActions(float dt);

    // --- timers ------------------------------------------------------------------------------
    using TimerCallback = std::function<void(float)>;
    // Runs `cb` every `interval` seconds (0: every frame) after an initial `delay`; it fires
    // repeat + 1 times, or forever when repeat is kRepeatForever. Rescheduling the same key
    // only changes its interval.
    static constexpr unsigned kRepeatForever = 0xfffffffe;
    void schedule(TimerCallback cb, std::string_view key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback cb, std::string_view key, float delay);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    // The per-frame update(dt), after all actions and before all interval timers.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt) {}

    // --- drawing -----------------------------------------------------------------------------
    // Appends this subtree to the frame, in drawing order.
    void visit(DrawList& list, const Affine& parentWorld, uint16_t clip) const;

protected:
    // Appends this node's own quads (not its children's).
    virtual void draw(DrawList& list, const Affine& world, uint16_t clip) const {}
    Color4B drawColor() const { return {color_.r, color_.g, color_.b, opacity_}; }

private:
    friend class ActionManager;
    void attach(Node* child, int z, int tag);
    void detach(Node* child, bool cleanup);
    void insertSorted(RefPtr<Node> child);

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kNoTag;
    std::optional<Rect> clip_;

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool running_ = false;

    std::vector<RefPtr<Action>> actions_;
    int actionLock_ = 0;              // > 0 while stepActions walks actions_
    bool actionsRegistered_ = false;  // in the action manager's list of targets
};

}  // namespace tdm
