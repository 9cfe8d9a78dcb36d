// Where the hub puts its targets, ticks, camera and cutter, in the design's points, and where
// target 1 takes a touch.
#include "game/storylines/tummy/target_show_scene.h"

#include "tests/game/storyline_layout.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::W;
using tandrimo::TargetShowScene;

namespace {
using Scene = scene_test::BootedScene<TargetShowScene>;
constexpr const char* kTarget = "tummyoperationscene/taget2.png";
constexpr const char* kTick = "tummyoperationscene/tick.png";
constexpr const char* kCutter = "tummyoperationscene/tool/3.png";
void openAll() {
    TargetShowScene::flagtarget1 = TargetShowScene::flagtarget2 = TargetShowScene::flagtarget3 =
        true;
}
}  // namespace

TEST(TargetShowSceneLayout, TargetsCameraAndCutterStandWhereTheDesignPutsThem) {
    openAll();
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        scene_test::expectLaidOut(
            s, {
                   {"open wound", "tummyoperationscene/second/6.png", {326, 464}},
                   {"overlay", "tummyoperationscene/second/5.png", {0.5f * W, 0.5f * H}},
                   {"target 1", kTarget, {219, 575}, {}, 0},
                   {"target 2", kTarget, {384, 466}, {}, 1},
                   {"target 3", kTarget, {391, 281}, {}, 2},
                   {"tick 1", kTick, {219, 575}, {}, 0},
                   {"tick 2", kTick, {384, 466}, {}, 1},
                   {"tick 3", kTick, {391, 281}, {}, 2},
                   {"splash", "splashf1.png", {0.5f * W, 0.5f * H}},
                   {"pointer", "checkup scene/point.png", {384, 466}},
                   {"camera", "tummyoperationscene/tool/camera.png", {554, 1200}},
                   {"camera picture", "tummyoperationscene/second/7.png", {373, 417}},
                   {"cut 1", "tummyoperationscene/second/cut/1.png", {390, 462}},
                   {"cut 2", "tummyoperationscene/second/cut/2.png", {391, 462}},
                   {"cut 3", "tummyoperationscene/second/cut/3.png", {393, 462}},
                   {"cut 4", "tummyoperationscene/second/cut/4.png", {393, 462}},
                   {"cutter", kCutter, {329, 324}},
                   {"cutter tip", kCutter, {13, 287}, kCutter, 1, {0.5f, 0.5f}, {0.2f, 0.2f}},
                   {"injection", "1.png", {254.33f, 139.00f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 45},
               });
        Node* target1 = s.d.find(kTarget)[0];
        rows = {{"target 1", {219, 575}, true},
                {"past target 1's right edge", scene_test::pastRight(target1), false},
                {"past target 1's top edge", scene_test::pastTop(target1), false}};
    }
    scene_test::expectTouches<TargetShowScene>(rows, {}, [](Scene& t, Vec2 p) {
        openAll();
        t.down(p);
        return !TargetShowScene::flagtarget1;
    });
    openAll();
}
