// The wound closing scene against the design's layout: the wound layers, the forceps and the
// tip marker they are tapped by, the stitch strip, machine and needle, the cottons.
#include <gtest/gtest.h>

#include "game/storylines/hand/close_wound_scene.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using tandrimo::closeWoundScene;
using tdm::Vec2;

namespace {

TEST(CloseWoundSceneLayout, WoundForcepsAndStitchingStandWhereTheDesignPutsThem) {
    BootedScene<closeWoundScene> wound;
    const std::vector<Spot> rows = {
        {"surgery/hand 1/hand.png", {324.69592f, 478.1489f}},
        {"surgery/hand 1/wound/inside.png", {286.69592f, 498.14893f}},
        {"surgery/hand 1/wound/4.png", {276.69592f, 502.14886f}},
        {"surgery/hand 1/wound/3.png", {272.69592f, 492.14893f}},
        {"surgery/hand 1/wound/2.png", {276.69592f, 496.14883f}},
        {"surgery/hand 1/wound/1.png", {276.69592f, 500.14886f}},
        {"surgery/hand 1/wound/0.png", {276.69592f, 488.14896f}},
        {"surgery/cotton-ball-clean.png", {66, 707}, {}, 0, {}, {}, {}, 10},
        {"surgery/cotton-ball-clean 2.png", {66, 707}, {}, 0, {}, {}, {}, 10},
        {"surgery/hand 1/snascher-1.png", {80, 512}},
        {"surgery/hand 1/snascher-2.png", {82, 464}},
        {"particle.png",
         {160.47821f, 160.62872f},
         {},
         0,
         "surgery/hand 1/snascher-2.png",
         {},
         {},
         3},
        // set-up shows the pointer at once, at the start of its bob
        {"chracter.png", {70, 326}, {}, 0, {}, {}, {}, 2},
        {"selection/next.png", {577.939f, 775.9984f}, {}, 0, {}, {}, {}, 6},
        {"surgery/hand 1/cut.png", {172, 520}, {}, 0, {}, Vec2{0, 1}},
        {"checkup/wound-1.png", {273.8727f, 499.4424f}, {}, 0, {}, {}, Vec2{2, 2}, 2},
        {"f1.png", {276, 504}, {}, 0, {}, {}, Vec2{0.4f, 0.35f}, 3},
        {"stiches/stiching-machine.png", {-190, 620}, {}, 0, {}, {}, {}, 4},
        {"stiches/nidel.png", {78, 465.23508f}, {}, 0, {}, Vec2{0.2f, 1}, {}, 3},
    };
    expectLayout(wound, rows);
    EXPECT_FLOAT_EQ(wound.one("surgery/hand 1/snascher-2.png")->rotation(), 8);
    EXPECT_FLOAT_EQ(wound.one("checkup/wound-1.png")->rotation(), 40);
    EXPECT_FLOAT_EQ(wound.one("f1.png")->rotation(), 90);
}

}  // namespace
