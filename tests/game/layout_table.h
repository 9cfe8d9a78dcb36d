// A scene's layout as a table: where each target, tool and button of the design stands, read
// off the running scene and compared with the design's own numbers (written in the tables as
// literals, fractions of 640 x 960 where the design gives fractions), so that a target moved
// in the code fails here by its name even when every walkthrough still passes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game/booted_scene.h"

namespace scene_test {

// Design space points from the fractions of the screen the design writes.
constexpr tdm::Vec2 frac(float fx, float fy) {
    return {fx * 640.0f, fy * 960.0f};
}

struct Spot {
    std::string image;             // image path or frame name, as the design names it
    tdm::Vec2 at;                  // position in the parent's space
    std::optional<int> tag = {};   // the node must carry this tag
    size_t nth = 0;                // which of the nodes showing `image` (in tree order)
    std::string_view parent = {};  // the image of the node it hangs on; empty: the layer
    std::optional<tdm::Vec2> anchor = {};
    std::optional<tdm::Vec2> scale = {};
    std::optional<int> z = {};
};

// Whether `n` hangs where a row says: on the layer, under a node showing `parent`, or ("*")
// anywhere.
template <typename Scene>
bool hangsOn(const BootedScene<Scene>& s, const tdm::Node* n, std::string_view parent) {
    if (parent == "*") return true;
    const tdm::Node* p = n->parent();
    if (parent.empty()) return p && p->parent() == s.d.scene();
    return p && tdm::headless::Driver::imageOf(p) == parent;
}

// The node a row names; a missing one fails the test by name (as `one()` does) and yields null.
template <typename Scene>
tdm::Node* nodeOf(BootedScene<Scene>& s, const Spot& r) {
    std::vector<tdm::Node*> all;
    for (tdm::Node* n : s.d.find(r.image, r.tag))
        if (hangsOn(s, n, r.parent)) all.push_back(n);
    if (r.nth < all.size()) return all[r.nth];
    ADD_FAILURE() << "the scene shows " << all.size() << " of " << r.image
                  << (r.tag ? " with tag " + std::to_string(*r.tag) : std::string())
                  << (r.parent.empty() ? std::string(" on the layer")
                                       : " under " + std::string(r.parent))
                  << ", not #" << r.nth;
    return nullptr;
}

template <typename Scene>
void expectLayout(BootedScene<Scene>& s, const std::vector<Spot>& rows) {
    for (const Spot& r : rows) {
        SCOPED_TRACE(testing::Message() << r.image << " #" << r.nth);
        tdm::Node* n = nodeOf(s, r);
        if (!n) continue;
        expectNear(n->position(), r.at, 0.05f);
        if (r.anchor) {
            expectNear(n->anchorPoint(), *r.anchor, 1e-4f);
        }
        if (r.scale) {
            EXPECT_NEAR(n->scaleX(), r.scale->x, 1e-4f);
            EXPECT_NEAR(n->scaleY(), r.scale->y, 1e-4f);
        }
        if (r.z) {
            EXPECT_EQ(n->localZOrder(), *r.z);
        }
    }
}

}  // namespace scene_test
