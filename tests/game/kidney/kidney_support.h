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

using scene_test::centre;
using scene_test::expectNear;
using scene_test::fingerForTip;

}  // namespace kidney_test
