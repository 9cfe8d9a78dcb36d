// Tables of where a storyline scene puts its sprites, written with the design's own numbers, and
// of touches that must or must not reach a target. A target that drifts (a mouth moved to the
// knee, a tip moved off its tool) fails its row by name, whatever the scene's constants say.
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

// One sprite as the design places it. `nth` picks among the scene's sprites showing `image`
// (depth first, in the order the scene added them); `parent` is the image its parent shows,
// empty for the layer itself. Positions are in the parent's space.
struct Laid {
    const char* what;
    std::string_view image;
    tdm::Vec2 at;
    std::string_view parent = {};
    int nth = 0;
    tdm::Vec2 anchor = {0.5f, 0.5f};
    tdm::Vec2 scale = {1, 1};
    float rotation = 0;
    int z = 0;
    std::optional<int> tag = std::nullopt;
    float within = 0.01f;  // for sprites already moving one frame in (scrolling scenery)
};

inline std::string_view parentImage(const tdm::Node* n) {
    const tdm::Node* p = n->parent();
    if (!p || !p->parent() || !p->parent()->parent()) return {};  // the layer (or off-stage)
    return tdm::headless::Driver::imageOf(p);
}

template <typename Scene>
void expectLaidOut(BootedScene<Scene>& s, const std::vector<Laid>& rows) {
    for (const Laid& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<tdm::Node*> all = s.d.find(r.image, r.tag);
        if (r.nth >= static_cast<int>(all.size())) {
            ADD_FAILURE() << "the scene shows " << all.size() << " of " << r.image
                          << (r.tag ? " with tag " + std::to_string(*r.tag) : std::string());
            continue;
        }
        const tdm::Node* n = all[static_cast<size_t>(r.nth)];
        EXPECT_EQ(parentImage(n), r.parent);
        expectNear(n->position(), r.at, r.within);
        expectNear(n->anchorPoint(), r.anchor, 1e-4f);
        // Pulsing sprites are a frame into their first scale step.
        EXPECT_NEAR(n->scaleX(), r.scale.x, 0.01f);
        EXPECT_NEAR(n->scaleY(), r.scale.y, 0.01f);
        EXPECT_NEAR(n->rotation(), r.rotation, 1e-3f);
        EXPECT_EQ(n->localZOrder(), r.z);
    }
}

// A touch at `at` (design points) and whether the target named by `what` takes it.
struct Touch {
    const char* what;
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
        SCOPED_TRACE(std::string(r.what) + " at (" + std::to_string(r.at.x) + ", " +
                     std::to_string(r.at.y) + ")");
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

}  // namespace scene_test
