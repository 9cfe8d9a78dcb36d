// Where the lung replacement scene puts its tray, lungs, chip, lights and scissors, in the
// design's fractions of the screen, and where the chip takes a touch.
#include "game/storylines/kidney/operation2.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/kidney/open_chest_rows.h"
#include "tests/game/layout_table.h"

using namespace kidney_test;
using tandrimo::Operation2;

namespace {
using Scene = scene_test::BootedScene<Operation2>;
// The two labels name this picture as their parent, and both the layout and the touch checks find
// the chip by it.
constexpr const char* kChip = "heartoperation/peacemaker/chip.png";
}  // namespace

TEST(Operation2Layout, LungsChipAndScissorsStandWhereTheDesignPutsThem) {
    // Declared outside the block so that the touch points outlast the scene they were measured in.
    std::vector<scene_test::Touch> rows;
    {
        // Lives only inside this block, because the touch checks below need scenes of their own
        // and the game runs one at a time.
        Scene s;
        // About (82.9, 123.9) in the chip's own space. It is a fraction of the screen and not of
        // the chip's picture, unlike the cotton in the kidney scene's tongs. Both labels use it,
        // so one can replace the other in place.
        const Vec2 label(0.129589f * w, 0.129034f * h);
        // Several rows are meant to lie off the 640 by 960 screen at the start: the new lung at x
        // 957.5, bone pieces 1 and 2 at x -143.9 and 1021.6, bone piece 3 at y 1552 and the
        // scissors at x -797.5. The chip is centred on the tray at about (317.6, 194.9), shrunk to
        // 0.4 and turned by 90 degrees.
        scene_test::expectLayout(s,
                                 onOpenChest({
                                     {.image = "heartoperation/grms/inside.png",
                                      .at = {0.405881f * w, 0.618079f * h},
                                      .what = "inside"},
                                     {.image = "bodycutscene/tray.png",
                                      .at = {0.496298f * w, 0.202973f * h},
                                      .what = "tray"},
                                     {.image = "heartoperation/grms/new-lung.png",
                                      .at = {1.49614f * w, 0.292495f * h},
                                      .what = "new lung"},
                                     {.image = "heartoperation/1.png",
                                      .at = {-0.224903f * w, 0.618546f * h},
                                      .what = "bone piece 1"},
                                     {.image = "heartoperation/2.png",
                                      .at = {1.596241f * w, 0.618546f * h},
                                      .what = "bone piece 2"},
                                     {.image = "heartoperation/3.png",
                                      .at = {0.409068f * w, 1.616646f * h},
                                      .what = "bone piece 3"},
                                     {.image = "heartoperation/grms/bad-lung.png",
                                      .at = {0.567874f * w, 0.502577f * h},
                                      .what = "bad lung"},
                                     {.image = "heartshowscene/circle.png",
                                      .at = {0.565045f * w, 0.499887f * h},
                                      .what = "target circle"},
                                     {.image = "heartoperation/light/light1.png",
                                      .at = {0.543012f * w, 0.542883f * h},
                                      .scale = tdm::Vec2{0.4f, 0.4f},
                                      .what = "warning light 1"},
                                     {.image = kChip,
                                      .at = {0.496298f * w, 0.202973f * h},
                                      .scale = tdm::Vec2{0.4f, 0.4f},
                                      .rotation = 90,
                                      .what = "chip"},
                                     {.image = "heartoperation/peacemaker/text-normal.png",
                                      .at = label,
                                      .parent = kChip,
                                      .what = "chip label"},
                                     {.image = "heartoperation/peacemaker/warning-text.png",
                                      .at = label,
                                      .parent = kChip,
                                      .what = "chip warning label"},
                                     {.image = "heartoperation/light/light2.png",
                                      .at = {0.593052f * w, 0.561463f * h},
                                      .scale = tdm::Vec2{0.4f, 0.4f},
                                      .what = "warning light 2"},
                                     {.image = "scissorf1.png",
                                      .at = {-1.24614f * w, 0.27881f * h},
                                      .z = 9,
                                      .rotation = 180,
                                      .what = "scissors"},
                                 }),
                                 scene_test::Unset::Plain);

        // Looked up while the scene is still alive; the pointer must not leave the block.
        Node* chip = s.one(kChip);
        // The chip's place is written out from the design again, while its extent comes from the
        // sprite. A chip that has drifted therefore fails the touch check as well as the layout
        // check.
        rows = scene_test::onAndJustOutside("chip", {0.496298f * w, 0.202973f * h}, chip);
    }
    // The lambda works on the scene handed to it as t, since the one measured above no longer
    // exists.
    scene_test::expectTouches<Operation2>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        // Pressing the chip sets its tag to 1 at once, so no move or wait is needed to tell a hit
        // from a miss.
        return t.one(kChip)->tag() == 1;
    });
}
