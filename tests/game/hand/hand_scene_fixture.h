// What the hand wound storyline's scene tests share: one driver running the scene under test,
// a finger that goes down, moves a frame at a time and comes up, and the finger positions that
// put a tool's hidden tip on a target.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"

namespace hand_test {

using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;
using tdm::headless::Driver;
namespace walk = tdm::headless::walkthrough;

class HandScene : public testing::Test {
protected:
    Node* node(const std::string& image, int tag = tdm::kNoTag) {
        return walk::need(d, image, tag);
    }
    // The node showing `image` that lies on the scene's layer itself, not inside a tool.
    Node* onLayer(const std::string& image) {
        for (Node* n : d.find(image))
            if (n->parent() && n->parent()->parent() == d.scene()) return n;
        ADD_FAILURE() << "no " << image << " on the layer";
        return nullptr;
    }
    size_t plays(const char* effect) { return d.events().effects(effect).size(); }
    size_t hostCalls(const char* method) { return d.events().hostCalls(method).size(); }

    void hold(Vec2 p) {
        at = p;
        d.touch(TouchPhase::Began, p);
        d.step();
    }
    void move(Vec2 p) {
        at = p;
        d.touch(TouchPhase::Moved, p);
        d.step();
    }
    void release() {
        d.touch(TouchPhase::Ended, at);
        d.step();
    }
    // `n` moves to and fro by a point around `p`, a frame after each.
    void rub(Vec2 p, int n) {
        for (int i = 0; i < n; ++i) move(p + Vec2(i % 2 == 0 ? 1.0f : -1.0f, 0));
    }

    // Where the finger that holds `tool` by its middle must be for its child `tip` to stand on
    // `target` (a point in the layer's space).
    static Vec2 tipOn(const Node* tool, const Node* tip, Vec2 target) {
        return target - (tool->convertToWorldSpace(tip->position()) - tool->position());
    }
    static Node* firstChild(const Node* n) { return n->children().front().get(); }

    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    Vec2 at;
};

}  // namespace hand_test
