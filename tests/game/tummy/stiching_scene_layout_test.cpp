// Where the tummy stitching lays out the wound, the stitches and the machine with its needle,
// in the design's points.
#include "game/storylines/tummy/stiching_scene.h"

#include "tests/game/storyline_layout.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::W;
using tandrimo::StichingScene;

TEST(StichingSceneLayout, WoundStitchesAndMachineStandWhereTheDesignPutsThem) {
    scene_test::BootedScene<StichingScene> s;
    const tdm::Size m = s.one("tummyoperationscene/stiches/stiching-machine.png")->contentSize();
    scene_test::expectLaidOut(
        s, {
               {"open wound", "tummyoperationscene/second/6.png", {326, 464}},
               {"skin", "w5.png", {0.5f * W, 0.5f * H}},
               {"closed tummy", "tummyoperationscene/tool/tummy.png", {0.5f * W, 0.5f * H}},
               {"stitches", "f1.png", {350, 450}, {}, 0, {0.5f, 0.5f}, {1, 0.65f}, 0, 1},
               {"stitching machine",
                "tummyoperationscene/stiches/stiching-machine.png",
                {0.25f * W, 0.5f * H},
                {},
                0,
                {0.5f, 0.5f},
                {1, 1},
                0,
                1},
               {"needle",
                "tummyoperationscene/stiches/nidel.png",
                {0.48f * m.width, 0.9f * m.height},
                {},
                0,
                {0.2f, 1},
                {1, 1},
                0,
                1},
           });
}
