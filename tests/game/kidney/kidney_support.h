// What the kidney storyline's scene tests share: a driver booted into one scene, and ways to
// find its nodes and to reach where a tool's tip works.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "platform/headless/driver.h"
#include "platform/headless/walkthrough.h"

namespace kidney_test {

using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;
using tdm::headless::Driver;
using tdm::headless::Event;
namespace walk = tdm::headless::walkthrough;

constexpr float w = 640, h = 960;

// A fresh process running scene `Scene`, one frame in, with the set-up's events kept.
template <typename Scene>
struct Booted {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    Booted() {
        d.bootScene(Scene::scene());
        d.step();
    }
    Node* one(std::string_view image) {
        Node* n = d.findOne(image);
        EXPECT_NE(n, nullptr) << image;
        return n;
    }
    // The layer's own children showing `image`, in the order the scene added them.
    std::vector<Node*> onLayer(std::string_view image) const {
        std::vector<Node*> found;
        for (Node* n : d.find(image))
            if (n->parent() && n->parent()->parent() == d.scene()) found.push_back(n);
        return found;
    }
    size_t played(std::string_view path) { return d.events().effects(path).size(); }
    // A finger put down and kept there.
    void down(Vec2 p) {
        d.touch(TouchPhase::Began, p);
        d.step();
    }
    void move(Vec2 p) {
        d.touch(TouchPhase::Moved, p);
        d.step();
    }
    void up(Vec2 p) {
        d.touch(TouchPhase::Ended, p);
        d.step();
    }
    // The scene changes recorded so far, as "Name/fade".
    std::vector<std::string> sceneChanges() {
        std::vector<std::string> out;
        for (const Event& e : d.events().all())
            if (e.kind == Event::Kind::Scene) out.push_back(e.name + "/" + fade(e.fade));
        return out;
    }
    static std::string fade(float f) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", f);
        return text;
    }
};

inline Vec2 centre(const Node* n) {
    return walk::centre(n);
}

// Where the finger must be for `tool`'s tip (its first child) to be on `spot`.
inline Vec2 fingerForTip(const Node* tool, Vec2 spot) {
    const Node* tip = tool->children().front().get();
    return spot - (tool->convertToWorldSpace(tip->position()) - tool->position());
}

inline void expectNear(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace kidney_test
