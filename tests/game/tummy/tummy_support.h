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

#include "automation/walkthroughs/walkthrough.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"
#include "tests/game/booted_scene.h"

namespace tummy_test {

using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;
using tdm::headless::Driver;
using tdm::headless::Event;
namespace walk = tdm::headless::walkthrough;

template <typename Scene>
struct Booted : scene_test::BootedScene<Scene> {
    // Steps until the scene has handed over and the new one runs, or `seconds` pass.
    void settle(double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && this->d.inTransition(); ++i)
            this->d.step();
    }
};

// What the game will draw: the one generator as a new process has it, stepped on its own copy.
struct Draws {
    unsigned short state[3] = {0x330E, 0xABCD, 0x1234};
    double next() { return static_cast<double>(nrand48(state)) / 2147483648.0; }
};

using scene_test::centre;
using scene_test::expectNear;
using scene_test::fingerForTip;

}  // namespace tummy_test
