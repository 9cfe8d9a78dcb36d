// What the hand wound storyline's scene tests share: the booted-scene fixture of every storyline
// (one driver running the scene under test, a finger that goes down, moves a frame at a time and
// comes up), and the names the tests use.
#pragma once

#include <gtest/gtest.h>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"
#include "tests/game/booted_scene.h"

namespace hand_test {

using scene_test::fingerForTip;
using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;
using tdm::headless::Driver;
namespace walk = tdm::headless::walkthrough;

template <typename Scene>
using HandScene = scene_test::BootedSceneTest<Scene>;

}  // namespace hand_test
