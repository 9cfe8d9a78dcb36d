// Where the bone cutting scene puts its bone pieces, circle and cutter, in the design's
// fractions of the screen, and where the cutter takes a touch.
#include "game/storylines/kidney/operation1.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/storyline_layout.h"

using namespace kidney_test;
using tandrimo::Operation1;

namespace {
using Scene = scene_test::BootedScene<Operation1>;
constexpr const char* kCutter = "heartoperation/cutter/hand-cutter-base.png";
}  // namespace

TEST(Operation1Layout, PiecesAndCutterStandWhereTheDesignPutsThem) {
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        scene_test::expectLaidOut(
            s, {
                   {"background", "bodycutscene/bg.png", {0.5f * w, 0.5f * h}},
                   {"opening", "heartshowscene/inside-opening.png", {0.402714f * w, 0.607733f * h}},
                   {"beating heart",
                    "heartshowscene/beating-heart.png",
                    {0.487116f * w, 0.676353f * h}},
                   {"inside", "heartoperation/inside.png", {0.405881f * w, 0.618079f * h}},
                   {"circle", "heartshowscene/circle.png", {0.21556f * w, 0.499887f * h}},
                   {"bone piece 1", "heartoperation/1.png", {0.224903f * w, 0.618546f * h}},
                   {"bone piece 2", "heartoperation/2.png", {0.596241f * w, 0.618546f * h}},
                   {"bone piece 3", "heartoperation/3.png", {0.409068f * w, 0.616646f * h}},
                   {"tool box",
                    "heartshowscene/clampmachine/tool-box.png",
                    {0.499464f * w, 0.177024f * h}},
                   {"cutter", kCutter, {0.555476f * w, 0.169567f * h}},
                   {"cutter blade",
                    "heartoperation/cutter/cutter-blade.png",
                    {0.025203f * w, 0.211145f * h},
                    kCutter},
                   {"hand pointer", "bodycutscene/hand.png", {0.42703f * w, 0.445575f * h}},
               });

        Node* cutter = s.one(kCutter);
        rows = {{"cutter", {0.555476f * w, 0.169567f * h}, true},
                {"past the cutter's right edge", scene_test::pastRight(cutter), false},
                {"past the cutter's top edge", scene_test::pastTop(cutter), false}};
    }
    scene_test::expectTouches<Operation1>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return t.played("sounds/cutter machine sound.mp3") == 1;
    });
}
