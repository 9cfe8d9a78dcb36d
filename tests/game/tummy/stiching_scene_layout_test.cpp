// Where the tummy stitching lays out the wound, the stitches and the machine with its needle,
// in the design's points.
#include "game/storylines/tummy/stiching_scene.h"

#include "tests/game/layout_table.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::W;
using tandrimo::StichingScene;

// Measures the scene straight after it boots, before any time is stepped by the test. The
// stitches, the machine and the needle are still hidden at that moment, so the table covers places
// that a player sees only later.
TEST(StichingSceneLayout, WoundStitchesAndMachineStandWhereTheDesignPutsThem) {
    scene_test::BootedScene<StichingScene> s;
    // The needle's expected place is a fraction of the machine picture's own size, so that size
    // has to be read from the booted scene before the table is built. A picture of 200 by 300
    // would put the needle at (96, 270).
    const tdm::Size m = s.one("tummyoperationscene/stiches/stiching-machine.png")->contentSize();
    scene_test::expectLayout(
        s,
        {
            {.image = "tummyoperationscene/second/6.png", .at = {326, 464}, .what = "open wound"},
            {.image = "w5.png", .at = {0.5f * W, 0.5f * H}, .what = "skin"},
            {.image = "tummyoperationscene/tool/tummy.png",
             .at = {0.5f * W, 0.5f * H},
             .what = "closed tummy"},
            {.image = "f1.png",
             .at = {350, 450},
             .scale = tdm::Vec2{1, 0.65f},
             .z = 1,
             .what = "stitches"},
            {.image = "tummyoperationscene/stiches/stiching-machine.png",
             .at = {0.25f * W, 0.5f * H},
             .z = 1,
             .what = "stitching machine"},
            {.image = "tummyoperationscene/stiches/nidel.png",
             .at = {0.48f * m.width, 0.9f * m.height},
             .anchor = tdm::Vec2{0.2f, 1},
             .z = 1,
             .what = "needle"},
        },
        scene_test::Unset::Plain);
}
