// A scene's layout as a table: where each target, tool and button of the design stands, read
// off the running scene and compared with the design's own numbers (written in the tables as
// literals, fractions of 640 x 960 where the design gives fractions), so that a target moved
// in the code fails here by its name even when every walkthrough still passes. Next to it, a
// table of touches: on a target one must reach it, just outside one must not.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "tests/game/booted_scene.h"

namespace scene_test {

// The design space every scene is laid out in.
constexpr float W = 640, H = 960;

// Design space points from the fractions of the screen the design writes.
constexpr tdm::Vec2 frac(float fx, float fy) {
    return {fx * W, fy * H};
}

// One node as the design places it. `nth` picks among the nodes showing `image` (with `tag`,
// under `parent`), in tree order; `parent` is the image its parent shows, empty for the layer
// itself, "*" for anywhere. Positions are in the parent's space. What a row leaves unset is not
// checked, unless the table is checked as plain sprites (see `Unset`).
struct Spot {
    std::string image;  // image path or frame name, as the design names it
    tdm::Vec2 at;
    std::optional<int> tag = {};
    size_t nth = 0;
    std::string_view parent = {};
    std::optional<tdm::Vec2> anchor = {};
    std::optional<tdm::Vec2> scale = {};
    std::optional<int> z = {};
    std::optional<float> rotation = {};
    const char* what = nullptr;  // the row's name in a failure, where the image alone is unclear
    float within = 0.01f;        // more for sprites already moving a frame in (scrolling scenery)
};

// How a table treats what its rows leave unset: not checked, or checked against a plain sprite
// (anchored at its middle, unscaled, unturned, at z 0), for scenes whose design says so for
// every sprite it does not say otherwise for. Such scenes start their pulses on the first
// frame, so their scales are read within a pulse's first step.
enum class Unset { Unchecked, Plain };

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
void expectLayout(BootedScene<Scene>& s, const std::vector<Spot>& rows,
                  Unset unset = Unset::Unchecked) {
    const bool plain = unset == Unset::Plain;
    const float scaleWithin = plain ? 0.01f : 1e-4f;
    for (const Spot& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.what ? std::string(r.what) + ": " : std::string())
                                        << r.image << " #" << r.nth);
        tdm::Node* n = nodeOf(s, r);
        if (!n) continue;
        expectNear(n->position(), r.at, r.within);
        if (r.anchor || plain) {
            expectNear(n->anchorPoint(), r.anchor.value_or(tdm::Vec2{0.5f, 0.5f}), 1e-4f);
        }
        if (r.scale || plain) {
            const tdm::Vec2 scale = r.scale.value_or(tdm::Vec2{1, 1});
            EXPECT_NEAR(n->scaleX(), scale.x, scaleWithin);
            EXPECT_NEAR(n->scaleY(), scale.y, scaleWithin);
        }
        if (r.rotation || plain) {
            EXPECT_NEAR(n->rotation(), r.rotation.value_or(0.0f), 1e-3f);
        }
        if (r.z || plain) {
            EXPECT_EQ(n->localZOrder(), r.z.value_or(0));
        }
    }
}

// A touch at `at` (design points) and whether the target named by `what` takes it.
struct Touch {
    std::string what;
    tdm::Vec2 at;
    bool hits;
};

// Each row on a freshly booted scene: `prepare` brings it to the step where the target listens,
// `took` says whether the touch reached it.
template <typename Scene>
void expectTouches(const std::vector<Touch>& rows,
                   const std::function<void(BootedScene<Scene>&)>& prepare,
                   const std::function<bool(BootedScene<Scene>&, tdm::Vec2)>& took) {
    for (const Touch& r : rows) {
        SCOPED_TRACE(r.what + " at (" + std::to_string(r.at.x) + ", " + std::to_string(r.at.y) +
                     ")");
        BootedScene<Scene> s;
        if (prepare) prepare(s);
        EXPECT_EQ(took(s, r.at), r.hits);
    }
}

// Just past the right and the top edge of a node's box, in its parent's space: where a touch
// stops counting as one on it.
inline tdm::Vec2 pastRight(const tdm::Node* n) {
    tdm::Rect b = n->boundingBox();
    return {b.maxX() + 1, b.midY()};
}
inline tdm::Vec2 pastTop(const tdm::Node* n) {
    tdm::Rect b = n->boundingBox();
    return {b.midX(), b.maxY() + 1};
}

// The three rows every target's touch table starts with: on the design's spot it hits, just
// past the right and the top edge of `n`'s box it misses. A target hanging on a moving part
// (a handle on an arm) names that part as `space`, to take the edges to the layer's space.
inline std::vector<Touch> onAndJustOutside(const std::string& what, tdm::Vec2 spot,
                                           const tdm::Node* n, const tdm::Node* space = nullptr) {
    auto toLayer = [space](tdm::Vec2 p) { return space ? space->convertToWorldSpace(p) : p; };
    return {{what, spot, true},
            {"past the right edge of the " + what, toLayer(pastRight(n)), false},
            {"past the top edge of the " + what, toLayer(pastTop(n)), false}};
}

}  // namespace scene_test
