// Where the flappy game puts its scenery, capsule, buttons and stars, in the design's fractions
// of the screen, and where the hidden next button keeps a tap from lifting the capsule.
#include "game/storylines/tummy/flappy_game.h"

#include "tests/game/layout_table.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Spot;
using scene_test::W;
using tandrimo::FlappyGame;

namespace {
using Scene = scene_test::BootedScene<FlappyGame>;
constexpr const char* kNext = "flappy_scene/next.png";
}  // namespace

TEST(FlappyGameLayout, SceneryCapsuleAndButtonsStandWhereTheDesignPutsThem) {
    // Filled inside the block below and used after it: the rows hold copied numbers, not nodes, so
    // they stay good once that scene is gone and expectTouches boots its own for each row.
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        const Vec2 c(0.5f, 0.5f), left(0, 0.5f), one(1, 1);
        // The scenery is a frame into its scroll of 50 points a second.
        const float scroll = 1;
        // Each strip is two copies laid end to end: both are anchored at their left edge, and the
        // second starts at the first one's width. One frame of scrolling is about 0.83 points (50
        // / 60), inside the tolerance of 1.
        auto pair = [&](const char* what, const char* image, float y) {
            const float first = s.d.find(image)[0]->contentSize().width;
            return std::vector<Spot>{
                {.image = image, .at = {0, y}, .anchor = left, .what = what, .within = scroll},
                {.image = image,
                 .at = {first, y},
                 .nth = 1,
                 .anchor = left,
                 .what = what,
                 .within = scroll}};
        };
        // 0.057949 of 960 is about 55.6 points, the one height shared by try again, skip and both
        // sets of stars.
        const float y = 0.057949f * H;
        // Capsule and hit box show the same picture, so nth tells them apart by their order in the
        // scene: the first stands at x 256, the second at 320.
        std::vector<Spot> laid = {
            // The hit box rides 0.1 w ahead of the capsule from the first frame on.
            {.image = "flappy_scene/capsule2.png",
             .at = {0.4f * W, 0.5f * H},
             .scale = tdm::Vec2{0.5f, 0.5f},
             .z = 2,
             .what = "capsule"},
            {.image = "flappy_scene/capsule2.png",
             .at = {0.5f * W, 0.5f * H},
             .nth = 1,
             .scale = tdm::Vec2{0.25f, 0.25f},
             .z = 2,
             .what = "hit box"},
            {.image = "flappy_scene/common/btn_try_again.png",
             .at = {0.069462f * W, y},
             .z = 3,
             .what = "try again"},
            {.image = "flappy_scene/common/btn_skip.png",
             .at = {0.925859f * W, y},
             .z = 3,
             .what = "skip"},
            {.image = kNext, .at = {0.875943f * W, 0.833078f * H}, .what = "next button"},
            {.image = "tools/scorefont.fnt",
             .at = {0.5f * W, 0.8f * H},
             .z = 1,
             .what = "score label"},
            {.image = "tools/timer.png", .at = {0.875f * W, 0.775f * H}, .what = "timer icon"},
        };
        const float starX[3] = {0.322168f * W, 0.5f * W, 0.680951f * W};
        // A filled and an empty star share each spot. The k-th sprite of either picture must be
        // the k-th from the left, at about x 206, 320 and 436.
        for (size_t k = 0; k < 3; ++k) {
            laid.push_back({.image = "flappy_scene/common/star1.png",
                            .at = {starX[k], y},
                            .nth = k,
                            .z = 3,
                            .what = "filled star"});
            laid.push_back({.image = "flappy_scene/common/star2.png",
                            .at = {starX[k], y},
                            .nth = k,
                            .z = 3,
                            .what = "empty star"});
        }
        for (auto scenery : {pair("background", "flappy_scene/bg.png", 0.5f * H),
                             pair("top bar", "flappy_scene/bar_up.png", 0.904261f * H),
                             pair("bottom bar", "flappy_scene/bar_down.png", 0.073765f * H)})
            laid.insert(laid.end(), scenery.begin(), scenery.end());
        scene_test::expectLayout(s, laid, scene_test::Unset::Plain);
        Node* next = s.one(kNext);
        // The hit uses the design's own centre, about 560.6, 799.7, while the misses are measured
        // from the live box, one point beyond an edge, and so follow the size of the picture.
        rows = {{"next button", {0.875943f * W, 0.833078f * H}, true},
                {"past the next button's left edge",
                 {next->boundingBox().minX() - 1, next->boundingBox().midY()},
                 false},
                {"past the next button's bottom edge",
                 {next->boundingBox().midX(), next->boundingBox().minY() - 1},
                 false}};
    }
    // A tap the next button's box takes never lifts the capsule.
    scene_test::expectTouches<FlappyGame>(rows, {}, [](Scene& t, Vec2 p) {
        // The hit is inferred from silence: no jump sound means the button's box kept the touch. A
        // row expecting a miss therefore demands that the capsule does lift. Each row has its own
        // scene, so the count starts at zero.
        t.down(p);
        return t.played("sounds/jump in flappy game.wav") == 0;
    });
}
