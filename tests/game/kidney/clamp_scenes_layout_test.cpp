// Where the clamp scene and the clamp closing scene stand the opened chest and the clamp
// machine, in the design's fractions of the screen, and where the crank handle takes a touch.
#include "game/storylines/kidney/operation.h"
#include "game/storylines/kidney/operation3.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/kidney/open_chest_rows.h"
#include "tests/game/layout_table.h"

using namespace kidney_test;
using scene_test::Spot;
using tandrimo::Operation;
using tandrimo::Operation3;

namespace {

constexpr const char* kRightArm = "heartshowscene/clampmachine/right-clamp.png";
constexpr const char* kHandle = "heartshowscene/clampmachine/handle-of-clamp.png";

// The two scenes differ only in where the arms stand.
std::vector<Spot> chest(Vec2 leftArm, Vec2 rightArm) {
    return onOpenChest({
        {.image = "heartoperation/inside.png",
         .at = {0.405881f * w, 0.618079f * h},
         .what = "inside"},
        {.image = "heartshowscene/ribcage.png",
         .at = {0.399547f * w, 0.605411f * h},
         .what = "ribcage"},
        {.image = "heartshowscene/box.png", .at = {0.399547f * w, 0.605411f * h}, .what = "box"},
        {.image = "heartshowscene/cut.png", .at = {0.39638f * w, 0.611745f * h}, .what = "cut"},
        {.image = "heartshowscene/clampmachine/tool-box.png",
         .at = {0.499464f * w, 0.177024f * h},
         .what = "tool box"},
        {.image = "heartshowscene/clampmachine/main-base-clamp.png",
         .at = {0.483793f * w, 0.31632f * h},
         .what = "clamp base"},
        {.image = "heartshowscene/clampmachine/clamp-left-side.png",
         .at = leftArm,
         .what = "left clamp arm"},
        {.image = kRightArm, .at = rightArm, .what = "right clamp arm"},
        {.image = kHandle,
         .at = {0.152917f * w, 0.031281f * h},
         .parent = kRightArm,
         .anchor = tdm::Vec2{0.13f, 0.18f},
         .what = "crank handle"},
        {.image = "heartshowscene/clampmachine/glass.png",
         .at = {0.499464f * w, 0.177024f * h},
         .what = "glass"},
    });
}

// The crank handle's anchor in the layer, from the design's numbers and the arm's picture.
Vec2 handleAt(Node* arm, Vec2 armAt) {
    tdm::Size a = arm->contentSize();
    return armAt - Vec2(a.width / 2, a.height / 2) + Vec2(0.152917f * w, 0.031281f * h);
}

template <typename Scene>
void expectCrankTakesTouchesOnlyOnTheHandle(Vec2 armAt) {
    std::vector<scene_test::Touch> rows;
    {
        scene_test::BootedScene<Scene> probe;  // the game runs one scene at a time
        Node* arm = probe.one(kRightArm);
        Node* handle = probe.one(kHandle);
        rows = scene_test::onAndJustOutside("crank handle", handleAt(arm, armAt), handle, arm);
    }
    scene_test::expectTouches<Scene>(rows, {}, [](scene_test::BootedScene<Scene>& s, Vec2 p) {
        s.down(p);
        return s.played("sounds/screw tight.mp3") == 1;
    });
}

}  // namespace

TEST(OperationLayout, ChestAndClampMachineStandWhereTheDesignPutsThem) {
    {
        scene_test::BootedScene<Operation> s;
        scene_test::expectLayout(
            s, chest({0.408957f * w, 0.519934f * h}, {0.561926f * w, 0.519934f * h}),
            scene_test::Unset::Plain);
    }
    expectCrankTakesTouchesOnlyOnTheHandle<Operation>({0.561926f * w, 0.519934f * h});
}

TEST(Operation3Layout, ChestAndSpreadClampMachineStandWhereTheDesignPutsThem) {
    {
        scene_test::BootedScene<Operation3> s;
        scene_test::expectLayout(
            s, chest({0.29336f * w, 0.519934f * h}, {0.661807f * w, 0.519934f * h}),
            scene_test::Unset::Plain);
    }
    expectCrankTakesTouchesOnlyOnTheHandle<Operation3>({0.661807f * w, 0.519934f * h});
}
