// Where the lung replacement scene puts its tray, lungs, chip, lights and scissors, in the
// design's fractions of the screen, and where the chip takes a touch.
#include "game/storylines/kidney/operation2.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/storyline_layout.h"

using namespace kidney_test;
using tandrimo::Operation2;

namespace {
using Scene = scene_test::BootedScene<Operation2>;
constexpr const char* kChip = "heartoperation/peacemaker/chip.png";
}  // namespace

TEST(Operation2Layout, LungsChipAndScissorsStandWhereTheDesignPutsThem) {
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        const Vec2 label(0.129589f * w, 0.129034f * h);
        scene_test::expectLaidOut(
            s,
            {
                {"background", "bodycutscene/bg.png", {0.5f * w, 0.5f * h}},
                {"opening", "heartshowscene/inside-opening.png", {0.402714f * w, 0.607733f * h}},
                {"beating heart",
                 "heartshowscene/beating-heart.png",
                 {0.487116f * w, 0.676353f * h}},
                {"inside", "heartoperation/grms/inside.png", {0.405881f * w, 0.618079f * h}},
                {"tray", "bodycutscene/tray.png", {0.496298f * w, 0.202973f * h}},
                {"new lung", "heartoperation/grms/new-lung.png", {1.49614f * w, 0.292495f * h}},
                {"bone piece 1", "heartoperation/1.png", {-0.224903f * w, 0.618546f * h}},
                {"bone piece 2", "heartoperation/2.png", {1.596241f * w, 0.618546f * h}},
                {"bone piece 3", "heartoperation/3.png", {0.409068f * w, 1.616646f * h}},
                {"bad lung", "heartoperation/grms/bad-lung.png", {0.567874f * w, 0.502577f * h}},
                {"target circle", "heartshowscene/circle.png", {0.565045f * w, 0.499887f * h}},
                {"warning light 1",
                 "heartoperation/light/light1.png",
                 {0.543012f * w, 0.542883f * h},
                 {},
                 0,
                 {0.5f, 0.5f},
                 {0.4f, 0.4f}},
                {"chip",
                 kChip,
                 {0.496298f * w, 0.202973f * h},
                 {},
                 0,
                 {0.5f, 0.5f},
                 {0.4f, 0.4f},
                 90},
                {"chip label", "heartoperation/peacemaker/text-normal.png", label, kChip},
                {"chip warning label", "heartoperation/peacemaker/warning-text.png", label, kChip},
                {"warning light 2",
                 "heartoperation/light/light2.png",
                 {0.593052f * w, 0.561463f * h},
                 {},
                 0,
                 {0.5f, 0.5f},
                 {0.4f, 0.4f}},
                {"scissors",
                 "scissorf1.png",
                 {-1.24614f * w, 0.27881f * h},
                 {},
                 0,
                 {0.5f, 0.5f},
                 {1, 1},
                 180,
                 9},
            });

        Node* chip = s.one(kChip);
        rows = {{"chip", {0.496298f * w, 0.202973f * h}, true},
                {"past the chip's right edge", scene_test::pastRight(chip), false},
                {"past the chip's top edge", scene_test::pastTop(chip), false}};
    }
    scene_test::expectTouches<Operation2>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return t.one(kChip)->tag() == 1;
    });
}
