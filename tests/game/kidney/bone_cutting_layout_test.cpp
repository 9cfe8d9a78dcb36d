// Where the bone cutting scene puts its bone pieces, circle and cutter, in the design's
// fractions of the screen, and where the cutter takes a touch.
#include "game/storylines/kidney/operation1.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/kidney/open_chest_rows.h"
#include "tests/game/layout_table.h"

using namespace kidney_test;
using tandrimo::Operation1;

namespace {
using Scene = scene_test::BootedScene<Operation1>;
// Used for the cutter's own row, as the parent of the blade's row and for finding the node whose
// touch area is tested.
constexpr const char* kCutter = "heartoperation/cutter/hand-cutter-base.png";
}  // namespace

TEST(Operation1Layout, PiecesAndCutterStandWhereTheDesignPutsThem) {
    // Declared outside the block because the touch points are used after the first scene is gone.
    // The block ends that scene's life before the touch check works with scenes of its own.
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        scene_test::expectLayout(
            s,
            onOpenChest({
                {.image = "heartoperation/inside.png",
                 .at = {0.405881f * w, 0.618079f * h},
                 .what = "inside"},
                {.image = "heartshowscene/circle.png",
                 .at = {0.21556f * w, 0.499887f * h},
                 .what = "circle"},
                {.image = "heartoperation/1.png",
                 .at = {0.224903f * w, 0.618546f * h},
                 .what = "bone piece 1"},
                {.image = "heartoperation/2.png",
                 .at = {0.596241f * w, 0.618546f * h},
                 .what = "bone piece 2"},
                {.image = "heartoperation/3.png",
                 .at = {0.409068f * w, 0.616646f * h},
                 .what = "bone piece 3"},
                {.image = "heartshowscene/clampmachine/tool-box.png",
                 .at = {0.499464f * w, 0.177024f * h},
                 .what = "tool box"},
                {.image = kCutter, .at = {0.555476f * w, 0.169567f * h}, .what = "cutter"},
                {.image = "heartoperation/cutter/cutter-blade.png",
                 .at = {0.025203f * w, 0.211145f * h},
                 .parent = kCutter,
                 .what = "cutter blade"},
                {.image = "bodycutscene/hand.png",
                 .at = {0.42703f * w, 0.445575f * h},
                 .what = "hand pointer"},
            }),
            scene_test::Unset::Plain);

        Node* cutter = s.one(kCutter);
        // The points are laid around the design's centre for the cutter, the same fractions as in
        // its row above, and not around the position the node reports.
        rows = scene_test::onAndJustOutside("cutter", {0.555476f * w, 0.169567f * h}, cutter);
    }
    // A point counts as taken when the press alone, with no release, has started the cutter's
    // sound exactly once. That reading needs a scene where the cutter has not been touched yet,
    // since it rides only once and an earlier start would leave the count at 1 for a point that
    // missed.
    scene_test::expectTouches<Operation1>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return t.played("sounds/cutter machine sound.mp3") == 1;
    });
}
