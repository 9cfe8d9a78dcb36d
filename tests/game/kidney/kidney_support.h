// What the kidney storyline's scene tests share: a driver booted into one scene, and ways to
// find its nodes and to reach where a tool's tip works.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"
#include "tests/game/booted_scene.h"

namespace kidney_test {

using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;
using tdm::headless::Driver;
using tdm::headless::Event;
namespace walk = tdm::headless::walkthrough;

constexpr float w = 640, h = 960;

template <typename Scene>
using Booted = scene_test::BootedScene<Scene>;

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
