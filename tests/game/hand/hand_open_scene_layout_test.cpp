// The hand opening scene against the design's layout: the lines to draw and cut, the blood
// drops, the tools waiting off-screen with their tips in their own space, the snatcher frames.
#include <gtest/gtest.h>

#include "game/storylines/hand/hand_open_scene.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using tandrimo::HandOpenScene;
using tdm::Vec2;

namespace {

constexpr const char* kTip = "surgery/hand 1/cutter/3.png";

TEST(HandOpenSceneLayout, LinesDropsAndToolsStandWhereTheDesignPutsThem) {
    BootedScene<HandOpenScene> hand;
    const std::vector<Spot> rows = {
        {"surgery/hand 1/hand.png", frac(0.544303f, 0.499504f)},
        {"surgery/hand 1/wound/0.png", frac(0.472428f, 0.520337f)},
        {"surgery/hand 1/wound/inside.png", frac(0.481803f, 0.516171f)},
        {"0.png", frac(0.481803f, 0.51617f)},
        {"surgery/hand 1/marker-line.png", frac(0.466178f, 0.52867f)},
        {"surgery/hand 1/cut.png", frac(0.466178f, 0.526587f)},
        {"surgery/1-4.png", frac(0.575553f, 0.518254f)},
        {"surgery/2-5.png", frac(0.534928f, 0.470337f)},
        {"surgery/3-1.png", frac(0.366178f, 0.51617f)},
        {"surgery/hand 1/cuter.png", frac(1.859928f, 0.243254f)},
        {"surgery/cotton-ball-clean.png", frac(1.863053f, 0.524504f)},
        {"surgery/cotton-ball-clean 2.png", frac(1.863053f, 0.524504f)},
        {"surgery/hand 1/1.png", frac(-1.109928f, 0.482837f), {}, 0, {}, {}, Vec2{0.9f, 1}},
        {"surgery/hand 1/2.png", frac(-1.109928f, 0.482837f), {}, 0, {}, {}, Vec2{0.9f, 1}},
        {"surgery/hand 1/3.png", frac(-1.109928f, 0.482837f), {}, 0, {}, {}, Vec2{0.9f, 1}},
        {kTip, frac(0.009928f, 0.007837f), {}, 0, "surgery/hand 1/marker.png", {}, Vec2{3, 3}},
        {kTip, frac(0.022428f, 0.451587f), {}, 0, "surgery/hand 1/cuter.png", {}, Vec2{2, 2}},
    };
    expectLayout(hand, rows);
    // The marker starts off-screen left and slides in at once.
    hand.d.wait(0.6);
    expectLayout(hand, {{"surgery/hand 1/marker.png", frac(0.813053f, 0.743254f)}});
}

}  // namespace
