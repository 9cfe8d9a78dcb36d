// What the tummy storyline's tests share: a driver booted into one scene, ways to find its
// nodes, to hold and move a finger, and to read the scene changes and sounds it asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "platform/headless/driver.h"
#include "platform/headless/walkthrough.h"

namespace tummy_test {

using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;
using tdm::headless::Driver;
using tdm::headless::Event;
namespace walk = tdm::headless::walkthrough;

// A fresh process running scene `Scene`, one frame in, with the set-up's events kept.
template <typename Scene>
struct Booted {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    Booted() {
        d.bootScene(Scene::scene());
        d.step();
    }
    Node* one(std::string_view image, std::optional<int> tag = std::nullopt) {
        Node* n = d.findOne(image, tag);
        EXPECT_NE(n, nullptr) << image;
        return n;
    }
    // The layer's own children showing `image`, in drawing order (tools' tips left out).
    std::vector<Node*> onLayer(std::string_view image) const {
        std::vector<Node*> found;
        for (Node* n : d.find(image))
            if (n->parent() && n->parent()->parent() == d.scene()) found.push_back(n);
        return found;
    }
    size_t played(std::string_view path) { return d.events().effects(path).size(); }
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
    // The scene changes recorded so far, as "Name/fade" (the booted scene first, "/0").
    std::vector<std::string> sceneChanges() { return changes(d); }
    static std::vector<std::string> changes(Driver& d) {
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
    // Steps until the scene has handed over and the new one runs, or `seconds` pass.
    void settle(double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && d.inTransition(); ++i) d.step();
    }
};

// What the game will draw: the one generator as a new process has it, stepped on its own copy.
struct Draws {
    unsigned short state[3] = {0x330E, 0xABCD, 0x1234};
    double next() { return static_cast<double>(nrand48(state)) / 2147483648.0; }
};

inline Vec2 centre(const Node* n) {
    return walk::centre(n);
}

// Where the finger must be for `tip` (a child of the held `tool`) to be on `spot`.
inline Vec2 fingerForTip(const Node* tool, const Node* tip, Vec2 spot) {
    return spot - (tool->convertToWorldSpace(tip->position()) - tool->position());
}

inline void expectNear(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace tummy_test
