// Small pieces the check-up scene's files share: hit tests and the scripts that recur.
#pragma once

#include "engine/engine.h"
#include "game/shell/helpers.h"

namespace tandrimo::checkup {

// The two sprites' boxes overlap (both in the same parent).
inline bool hits(const tdm::Node* a, const tdm::Node* b) {
    return a->boundingBox().intersectsRect(b->boundingBox());
}

// A node's position in design points.
inline tdm::Vec2 worldPosition(const tdm::Node* n) {
    return n->parent() ? n->parent()->convertToWorldSpace(n->position()) : n->position();
}

// `child`'s box, in its parent's space, holds the design point `p`.
inline bool inChild(const tdm::Node* child, tdm::Vec2 p) {
    return child->boundingBox().containsPoint(child->parent()->convertToNodeSpace(p));
}

// A button landing: squashed to 60 % height and back.
inline tdm::ActionPtr squash() {
    return tdm::seq(tdm::scaleTo(0.1f, 1, 0.6f), tdm::scaleTo(0.1f, 1, 1));
}

// Back and forth between two points forever, `half` seconds each way.
inline tdm::ActionPtr bob(tdm::Vec2 a, tdm::Vec2 b, float half) {
    return tdm::forever(tdm::seq(tdm::moveTo(half, a), tdm::moveTo(half, b)));
}

}  // namespace tandrimo::checkup
