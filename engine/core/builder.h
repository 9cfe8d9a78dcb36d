// A fluent way to make nodes, so scene layouts read like the tables they come from:
//
//   auto* blade = add(sprite("operationscene/button/blade.png").at(313, 513).hidden());
#pragma once

#include <string_view>

#include "engine/core/node.h"
#include "engine/core/sprite.h"

namespace tdm {

// Carries a node and its z order from the factory functions below to Node::add. The chaining calls
// work only on a temporary and return a reference to that same temporary, so pass the chain
// straight on, or take get() or ref() at its end, rather than keep the returned reference.
template <typename T>
class Built {
public:
    explicit Built(RefPtr<T> node) : node_(std::move(node)) {}

    Built&& at(float x, float y) && {
        return set([&] { node_->setPosition(x, y); });
    }
    Built&& at(Vec2 p) && {
        return set([&] { node_->setPosition(p); });
    }
    Built&& scale(float s) && {
        return set([&] { node_->setScale(s); });
    }
    Built&& scale(float sx, float sy) && {
        return set([&] { node_->setScale(sx, sy); });
    }
    Built&& rotation(float degrees) && {
        return set([&] { node_->setRotation(degrees); });
    }
    Built&& anchor(float x, float y) && {
        return set([&] { node_->setAnchorPoint({x, y}); });
    }
    Built&& hidden() && {
        return set([&] { node_->setVisible(false); });
    }
    Built&& visible(bool v) && {
        return set([&] { node_->setVisible(v); });
    }
    Built&& opacity(uint8_t o) && {
        return set([&] { node_->setOpacity(o); });
    }
    Built&& color(Color3B c) && {
        return set([&] { node_->setColor(c); });
    }
    Built&& flippedX() && {
        return set([&] { node_->setFlippedX(true); });
    }
    Built&& flippedY() && {
        return set([&] { node_->setFlippedY(true); });
    }
    // The z order is kept here and not put on the node, so it takes effect only when Node::add
    // passes it to addChild.
    Built&& z(int z) && {
        z_ = z;
        return std::move(*this);
    }
    Built&& tag(int t) && {
        return set([&] { node_->setTag(t); });
    }

    T* get() const { return node_.get(); }
    RefPtr<T> ref() const { return node_; }
    int zOrder() const { return z_; }

private:
    // The one place that checks for a null node: after a creation that gave none, the rest of the
    // chain runs without effect and Node::add returns null. The functor captures by reference,
    // which is fine because it runs before this returns.
    template <typename F>
    Built&& set(F&& f) {
        if (node_) f();
        return std::move(*this);
    }
    RefPtr<T> node_;
    int z_ = 0;
};

inline Built<Sprite> sprite(std::string_view imagePath) {
    return Built<Sprite>(Sprite::create(imagePath));
}
inline Built<Sprite> spriteFrame(std::string_view frameName) {
    return Built<Sprite>(Sprite::createWithSpriteFrameName(frameName));
}
template <typename T>
Built<T> build(RefPtr<T> node) {
    return Built<T>(std::move(node));
}

template <typename T>
T* Node::add(Built<T> built) {
    // The null check must come before node->tag(). The tag is read back from the node so that
    // addChild gets the one set through tag().
    RefPtr<T> node = built.ref();
    if (!node) return nullptr;
    return addChild(node, built.zOrder(), node->tag());
}

}  // namespace tdm
