// What the storylines' scene tests share: a fresh process running one scene, one frame in, with
// the set-up's events kept, and ways to find its nodes, move a finger and read what it asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"

namespace scene_test {

template <typename Scene>
struct BootedScene {
    tdm::headless::Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    tdm::RefPtr<tdm::Node> missing;
    BootedScene() {
        d.bootScene(Scene::scene());
        d.step();
    }
    // The node showing `image`. A missing one fails the test that asked, with its name, and
    // hands back a node of its own that is on no stage, so the rest of the test runs on without
    // crashing the whole test program.
    tdm::Node* one(std::string_view image, std::optional<int> tag = std::nullopt) {
        if (tdm::Node* n = d.findOne(image, tag)) return n;
        ADD_FAILURE() << "the scene shows no " << image
                      << (tag ? " with tag " + std::to_string(*tag) : std::string());
        if (!missing) {
            missing = tdm::make<tdm::Node>();
            missing->addChild(tdm::make<tdm::Node>());  // for helpers that read a tool's tip
        }
        return missing.get();
    }
    // The layer's own children showing `image`, in the order the scene added them (tools'
    // tips left out).
    std::vector<tdm::Node*> onLayer(std::string_view image) const {
        std::vector<tdm::Node*> found;
        for (tdm::Node* n : d.find(image))
            if (n->parent() && n->parent()->parent() == d.scene()) found.push_back(n);
        return found;
    }
    size_t played(std::string_view path) { return d.events().effects(path).size(); }
    size_t hostCalls(std::string_view method) { return d.events().hostCalls(method).size(); }
    // A finger put down and kept there, moved, lifted; a frame after each. `at` is where it is.
    tdm::Vec2 at;
    void down(tdm::Vec2 p) {
        at = p;
        d.touch(tdm::TouchPhase::Began, p);
        d.step();
    }
    void move(tdm::Vec2 p) {
        at = p;
        d.touch(tdm::TouchPhase::Moved, p);
        d.step();
    }
    void up(tdm::Vec2 p) {
        at = p;
        d.touch(tdm::TouchPhase::Ended, p);
        d.step();
    }
    void up() { up(at); }
    // The finger moves to and fro by a point around `p`, `n` moves: wiping, rubbing, marking.
    void rub(tdm::Vec2 p, int n) {
        for (int i = 0; i < n; ++i) move(p + tdm::Vec2(i % 2 == 0 ? 1.0f : -1.0f, 0));
    }
    // The scene changes recorded so far, as "Name/fade" (the booted scene first, "/0").
    std::vector<std::string> sceneChanges() { return changes(d); }
    static std::vector<std::string> changes(tdm::headless::Driver& d) {
        std::vector<std::string> out;
        for (const tdm::headless::Event& e : d.events().all())
            if (e.kind == tdm::headless::Event::Kind::Scene)
                out.push_back(e.name + "/" + fade(e.fade));
        return out;
    }
    static std::string fade(float f) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", f);
        return text;
    }
};

// The same, as a fixture for TEST_F suites.
template <typename Scene>
struct BootedSceneTest : testing::Test, BootedScene<Scene> {};

// Where the finger that holds `tool` by its middle must be for `tip` (a child of the tool, by
// default its first: the working tip) to stand on `spot`, a point in the layer's space.
inline tdm::Vec2 fingerForTip(const tdm::Node* tool, const tdm::Node* tip, tdm::Vec2 spot) {
    return spot - (tool->convertToWorldSpace(tip->position()) - tool->position());
}
inline tdm::Vec2 fingerForTip(const tdm::Node* tool, tdm::Vec2 spot) {
    return fingerForTip(tool, tool->children().front().get(), spot);
}

inline tdm::Vec2 centre(const tdm::Node* n) {
    return tdm::headless::walkthrough::centre(n);
}

inline void expectNear(tdm::Vec2 actual, tdm::Vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace scene_test
