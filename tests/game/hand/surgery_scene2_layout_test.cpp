// The wound cleaning scene against the design's layout: the bone pieces in the wound and their
// twins on the tray, the flaps, snatchers, pickers, spray and cottons, all in design points.
#include <gtest/gtest.h>

#include "game/storylines/hand/surgery_scene2.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using tandrimo::SurgeryScene2;
using tdm::Vec2;

namespace {

// Names the tray both for its own row and as the parent of the three bones lying on it.
constexpr const char* kTray = "surgery/hand 2/tray.png";

TEST(SurgeryScene2Layout, BonesFlapsAndToolsStandWhereTheDesignPutsThem) {
    BootedScene<SurgeryScene2> wound;
    // The fields are positional, so empty braces hold the place of a field a row leaves unset.
    // Each numbered bone image has two rows: the piece in the wound has no parent, while its twin
    // names the tray and gives its position in the tray's space. Moving the tray's row therefore
    // leaves the twins' numbers alone. The two picker rows share an image too and differ in
    // position and in the fourth field, 0 and 1. Positions are those right after the boot, before
    // a tool comes in: the spray and clean cotton wait at x -100 and reach 66 only later.
    const std::vector<Spot> rows = {
        {"surgery/hand 2/inside-3.png", {316.69592f, 322.149f}},
        {"surgery/hand 2/bone/bone.png", {292.69592f, 524.1489f}},
        {"surgery/hand 2/bone/2.png", {220.69592f, 464.149f}, {}, 0, {}, {}, Vec2{0.4f, 0.4f}},
        {"surgery/hand 2/bone/1.png", {386.69592f, 484.1488f}, {}, 0, {}, {}, Vec2{0.4f, 0.4f}},
        {"surgery/hand 2/bone/3.png", {292.69592f, 430.14865f}, {}, 0, {}, {}, Vec2{0.4f, 0.4f}},
        {"surgery/hand 2/blood.png", {268.69592f, 404.14893f}, {}, 0, {}, {}, Vec2{0.9f, 0.9f}},
        {"surgery/hand 2/inside-1.png", {618.6959f, 82.148926f}, {}, 0, {}, Vec2{1, 0.08f}},
        {"surgery/hand 2/inside-2.png", {56.695923f, 704.1489f}, {}, 0, {}, Vec2{0.08f, 1}},
        {"surgery/hand 2/wrist.png", {320.69592f, 480.1489f}},
        {"surgery/hand 1/snascher-1.png", {10, 400}, {}, 0, {}, {}, Vec2{1.5f, 1.5f}},
        {"surgery/hand 1/snascher-2.png", {12, 352}, {}, 0, {}, {}, Vec2{1.5f, 1.5f}},
        {"surgery/hand 1/picker.png", {66, 120}},
        {"surgery/hand 2/picker.png", {306.69592f, 1300}, {}, 0, {}, {}, Vec2{0.9f, 0.9f}},
        {"surgery/hand 2/picker.png", {306.69592f, -300}, {}, 1, {}, {}, Vec2{0.9f, 0.9f}},
        {"surgery/cotton-ball-clean.png", {-100, 120}, {}, 0, {}, {}, {}, 1},
        {"surgery/cotton-ball-clean 2.png", {66, 120}, {}, 0, {}, {}, {}, 0},
        {"checkup/spray.png", {-100, 139}, {}, 0, {}, {}, {}, 3},
        {"checkup/spray-particle.png",
         {146.22882f, 198.8726f},
         {},
         0,
         "checkup/spray.png",
         {},
         Vec2{0.7f, 0.7f},
         0},
        {"chracter.png", {116, 520}, {}, 0, {}, {}, {}, 2},
        {"selection/next.png", {577.939f, 775.9984f}, {}, 0, {}, {}, {}, 6},
        {kTray, {-352.69592f, -3.851288f}, {}, 0, {}, {}, Vec2{1.5f, 1.1f}},
        {"surgery/hand 2/bone/2.png", {428.69592f, 206.1489f}, 0, 0, kTray, {}, Vec2{0.4f, 0.4f}},
        {"surgery/hand 2/bone/1.png", {290.69592f, 210.14902f}, 0, 0, kTray, {}, Vec2{0.4f, 0.4f}},
        {"surgery/hand 2/bone/3.png", {174.69592f, 212.1488f}, 0, 0, kTray, {}, Vec2{0.6f, 0.6f}},
    };
    expectLayout(wound, rows);
    // The rows give no angle for these three nodes, so their rotations are checked one by one. The
    // snatchers tilt opposite ways, 17 and -10.
    EXPECT_FLOAT_EQ(wound.one("surgery/hand 1/snascher-1.png")->rotation(), 17);
    EXPECT_FLOAT_EQ(wound.one("surgery/hand 1/snascher-2.png")->rotation(), -10);
    EXPECT_FLOAT_EQ(wound.one("checkup/spray-particle.png")->rotation(), 10);
}

}  // namespace
