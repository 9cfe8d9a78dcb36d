// Where the germ smasher puts its start screen, result display and labels, in the design's
// fractions of the screen, and where the play button takes a touch.
#include "game/storylines/tummy/hammer_game.h"

#include "tests/game/layout_table.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Spot;
using scene_test::W;
using tandrimo::HammerGame;

namespace {
using Scene = scene_test::BootedScene<HammerGame>;
// Shared by the layout row, the touch rows and the probe, so that all three look at the same
// button.
constexpr const char* kPlay = "main/play.png";
}  // namespace

// Positions are compared on one booted scene, which also supplies the touch rows. Those rows are
// tried afterwards, when that scene is gone.
TEST(HammerGameLayout, StartScreenAndResultsStandWhereTheDesignPutsThem) {
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        // With a centred anchor, half the width in from the right and half the height up puts this
        // picture flush in the bottom right corner.
        const tdm::Size corner = s.one("hammerminigame/mini/a.png")->contentSize();
        // A filled and an empty star share each of these places, so the game can show a rating by
        // switching visibility without moving anything.
        const Vec2 stars[3] = {{0.322168f * W, 0.057949f * H},
                               {0.5f * W, 0.057949f * H},
                               {0.680951f * W, 0.057949f * H}};
        const Vec2 mid(0.5f * W, 0.5f * H), c(0.5f, 0.5f), one(1, 1);
        // A vector and not a plain list in the call, because the six star rows are added by the
        // loop below.
        std::vector<Spot> laid = {
            {.image = kPlay, .at = mid, .z = 3, .what = "play button"},
            {.image = "hammerminigame/mini/hamer.png", .at = mid, .z = 4, .what = "hammer"},
            {.image = "flappy_scene/common/btn_try_again.png",
             .at = {0.069462f * W, 0.057949f * H},
             .z = 3,
             .what = "try again"},
            {.image = "flappy_scene/common/btn_skip.png",
             .at = {0.925859f * W, 0.057949f * H},
             .z = 3,
             .what = "skip"},
            {.image = "hammerminigame/mini/LATER.png",
             .at = {0.5f * W, 0.85f * H},
             .z = 3,
             .what = "title"},
            {.image = "hammerminigame/mini/BACK.png", .at = mid, .z = 1, .what = "backdrop"},
            {.image = "hammerminigame/mini/a.png",
             .at = {W - corner.width / 2, corner.height / 2},
             .z = 2,
             .what = "corner picture"},
            {.image = "tools/timerfont.fnt",
             .at = {0.05f * W, 0.865f * H},
             .anchor = tdm::Vec2{0, 0.5f},
             .z = 3,
             .what = "timer label"},
            {.image = "tools/scorefont.fnt",
             .at = {0.1f * W, 0.825f * H},
             .anchor = tdm::Vec2{0, 0.5f},
             .z = 3,
             .what = "score label"},
            {.image = "hammerminigame/mini/game-message2.png",
             .at = mid,
             .scale = tdm::Vec2{1.5f, 1.5f},
             .z = 3,
             .what = "get-ready message"},
        };
        // The index k picks both the place and the nth star of either picture, which also fixes
        // their order from left to right. For k = 2 the third star1.png and the third star2.png
        // both belong at 0.680951 of the width.
        for (size_t k = 0; k < 3; ++k) {
            laid.push_back({.image = "flappy_scene/common/star1.png",
                            .at = stars[k],
                            .nth = k,
                            .z = 3,
                            .what = "filled star"});
            laid.push_back({.image = "flappy_scene/common/star2.png",
                            .at = stars[k],
                            .nth = k,
                            .z = 3,
                            .what = "empty star"});
        }
        scene_test::expectLayout(s, laid, scene_test::Unset::Plain);
        // The button node is needed here, so this has to happen before the scene goes out of
        // scope.
        rows = scene_test::onAndJustOutside("play button", mid, s.one(kPlay));
    }
    // The button hides as soon as it is pressed, so its visibility tells whether the touch was
    // taken, and no release is needed.
    scene_test::expectTouches<HammerGame>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return !t.one(kPlay)->isVisible();
    });
}
