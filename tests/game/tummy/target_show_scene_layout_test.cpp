// Where the hub puts its targets, ticks, camera and cutter, in the design's points, and where
// target 1 takes a touch.
#include "game/storylines/tummy/target_show_scene.h"

#include "tests/game/layout_table.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::W;
using tandrimo::TargetShowScene;

namespace {
using Scene = scene_test::BootedScene<TargetShowScene>;
// Three targets share this picture, and three ticks share the next one, so the table tells them
// apart by nth, counted from 0.
constexpr const char* kTarget = "tummyoperationscene/taget2.png";
constexpr const char* kTick = "tummyoperationscene/tick.png";
// Used for the cutter and also for its tip, a small child at 0.2 scale. The tip's row names this
// same picture as its parent and gives its place in the cutter's own coordinates.
constexpr const char* kCutter = "tummyoperationscene/tool/3.png";
// Makes all three targets available. The flags are static and outlast a scene, so whatever an
// earlier choice cleared stays cleared until it is set again.
void openAll() {
    TargetShowScene::flagtarget1 = TargetShowScene::flagtarget2 = TargetShowScene::flagtarget3 =
        true;
}
}  // namespace

TEST(TargetShowSceneLayout, TargetsCameraAndCutterStandWhereTheDesignPutsThem) {
    // Comes before the scene is created, because the hub decides by the flags which targets to
    // show when it is set up.
    openAll();
    // Declared outside the block so that the touch points outlive the scene they are measured
    // from. That scene is gone before the touch checks boot their own.
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        scene_test::expectLayout(
            s,
            {
                {.image = "tummyoperationscene/second/6.png",
                 .at = {326, 464},
                 .what = "open wound"},
                {.image = "tummyoperationscene/second/5.png",
                 .at = {0.5f * W, 0.5f * H},
                 .what = "overlay"},
                {.image = kTarget, .at = {219, 575}, .what = "target 1"},
                {.image = kTarget, .at = {384, 466}, .nth = 1, .what = "target 2"},
                {.image = kTarget, .at = {391, 281}, .nth = 2, .what = "target 3"},
                {.image = kTick, .at = {219, 575}, .what = "tick 1"},
                {.image = kTick, .at = {384, 466}, .nth = 1, .what = "tick 2"},
                {.image = kTick, .at = {391, 281}, .nth = 2, .what = "tick 3"},
                {.image = "splashf1.png", .at = {0.5f * W, 0.5f * H}, .what = "splash"},
                {.image = "checkup scene/point.png", .at = {384, 466}, .what = "pointer"},
                {.image = "tummyoperationscene/tool/camera.png",
                 .at = {554, 1200},
                 .what = "camera"},
                {.image = "tummyoperationscene/second/7.png",
                 .at = {373, 417},
                 .what = "camera picture"},
                {.image = "tummyoperationscene/second/cut/1.png",
                 .at = {390, 462},
                 .what = "cut 1"},
                {.image = "tummyoperationscene/second/cut/2.png",
                 .at = {391, 462},
                 .what = "cut 2"},
                {.image = "tummyoperationscene/second/cut/3.png",
                 .at = {393, 462},
                 .what = "cut 3"},
                {.image = "tummyoperationscene/second/cut/4.png",
                 .at = {393, 462},
                 .what = "cut 4"},
                {.image = kCutter, .at = {329, 324}, .what = "cutter"},
                {.image = kCutter,
                 .at = {13, 287},
                 .parent = kCutter,
                 .scale = tdm::Vec2{0.2f, 0.2f},
                 .what = "cutter tip"},
                {.image = "1.png", .at = {254.33f, 139.00f}, .rotation = 45, .what = "injection"},
            },
            scene_test::Unset::Plain);
        // Index 0 is target 1, in the same order as the table's nth. The node supplies the real
        // size from which the points on its edge and just outside are worked out.
        Node* target1 = s.d.find(kTarget)[0];
        rows = scene_test::onAndJustOutside("target 1", {219, 575}, target1);
    }
    // Each point is pressed in a booted hub, and the function tells whether the press was taken as
    // a choice.
    scene_test::expectTouches<TargetShowScene>(rows, {}, [](Scene& t, Vec2 p) {
        // A press that hits clears flag 1. Without raising it again here, a following press that
        // misses would find the flag already false and be counted as a hit.
        openAll();
        t.down(p);
        // The flag is cleared at the moment of the touch, so the answer can be read without
        // stepping the scene or waiting for the fade.
        return !TargetShowScene::flagtarget1;
    });
    // The last press may have left flag 1 cleared, and static flags would carry that into
    // whichever test runs next in this process.
    openAll();
}
