// Where the kidney stitching lays out its strip, machine and needle, in the design's fractions
// of the screen (in the layer, which starts zoomed in).
#include "game/storylines/kidney/stich_scene.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/layout_table.h"

using namespace kidney_test;
using tandrimo::StichScene;

namespace {
// The path serves both to find the machine and to name it as the parent of its parts, so the two
// uses cannot drift apart.
constexpr const char* kMachine = "heartshowscene/stiches/stichingmachine/base-peice.png";
}  // namespace

TEST(StichSceneLayout, StripMachineAndNeedleStandWhereTheDesignPutsThem) {
    scene_test::BootedScene<StichScene> s;
    // Sizes are read from the booted sprites, so the expected places of the machine's parts follow
    // the art if its dimensions change.
    const tdm::Size m = s.one(kMachine)->contentSize();
    const float topH =
        s.one("heartshowscene/stiches/stichingmachine/peice-1.png")->contentSize().height;
    // This is in the machine's own units, before its turn of 90 degrees. For a machine 200 by 100
    // it gives (102, 50.5), shared by the cover and the reel.
    const Vec2 onMachine(0.51f * m.width, 0.505f * m.height);
    // Rows with a parent give their place in the machine's space, the others in fractions of the
    // screen. The top piece is measured up from the machine's upper edge: with a machine 100 high
    // and a piece 40 high, its y is 100 + 0.35 * 40 = 114.
    scene_test::expectLayout(
        s,
        {
            {.image = "bodycutscene/bg.png", .at = {0.5f * w, 0.5f * h}, .what = "background"},
            {.image = "heartshowscene/box.png",
             .at = {0.237501f * w, 0.572916f * h},
             .scale = tdm::Vec2{2.85f, 1},
             .what = "cut box"},
            {.image = "f1.png",
             .at = {0.243751f * w, 0.592709f * h},
             .z = 1,
             .what = "stitch strip"},
            {.image = kMachine,
             .at = {0.457812f * w, 0.129167f * h},
             .z = 1,
             .rotation = 90,
             .what = "stitching machine"},
            {.image = "heartshowscene/stiches/stichingmachine/cover.png",
             .at = onMachine,
             .parent = kMachine,
             .z = 1,
             .what = "machine cover"},
            // The reel is a frame into its first bob of 0.01 w.
            {.image = "heartshowscene/stiches/stichingmachine/reel.png",
             .at = onMachine,
             .parent = kMachine,
             .what = "reel",
             .within = 0.01f * w},
            {.image = "heartshowscene/stiches/stichingmachine/peice-1.png",
             .at = {0.51f * m.width, m.height + 0.35f * topH},
             .parent = kMachine,
             .z = 1,
             .what = "top piece"},
            {.image = "heartshowscene/stiches/stichingmachine/needle.png",
             .at = {0.5f * w, 0.8f * h},
             .anchor = tdm::Vec2{0.21f, 1},
             .z = 1,
             .what = "needle"},
        },
        scene_test::Unset::Plain);
}
