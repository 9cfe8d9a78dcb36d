// Where the flappy game puts its scenery, capsule, buttons and stars, in the design's fractions
// of the screen, and where the hidden next button keeps a tap from lifting the capsule.
#include "game/storylines/tummy/flappy_game.h"

#include "tests/game/storyline_layout.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Laid;
using scene_test::W;
using tandrimo::FlappyGame;

namespace {
using Scene = scene_test::BootedScene<FlappyGame>;
constexpr const char* kNext = "flappy_scene/next.png";
}  // namespace

TEST(FlappyGameLayout, SceneryCapsuleAndButtonsStandWhereTheDesignPutsThem) {
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        const Vec2 c(0.5f, 0.5f), left(0, 0.5f), one(1, 1);
        // The scenery is a frame into its scroll of 50 points a second.
        const float scroll = 1;
        auto pair = [&](const char* what, const char* image, float y) {
            const float first = s.d.find(image)[0]->contentSize().width;
            return std::vector<Laid>{
                {what, image, {0, y}, {}, 0, left, one, 0, 0, std::nullopt, scroll},
                {what, image, {first, y}, {}, 1, left, one, 0, 0, std::nullopt, scroll}};
        };
        const float y = 0.057949f * H;
        std::vector<Laid> laid = {
            // The hit box rides 0.1 w ahead of the capsule from the first frame on.
            {"capsule",
             "flappy_scene/capsule2.png",
             {0.4f * W, 0.5f * H},
             {},
             0,
             c,
             {0.5f, 0.5f},
             0,
             2},
            {"hit box",
             "flappy_scene/capsule2.png",
             {0.5f * W, 0.5f * H},
             {},
             1,
             c,
             {0.25f, 0.25f},
             0,
             2},
            {"try again",
             "flappy_scene/common/btn_try_again.png",
             {0.069462f * W, y},
             {},
             0,
             c,
             one,
             0,
             3},
            {"skip", "flappy_scene/common/btn_skip.png", {0.925859f * W, y}, {}, 0, c, one, 0, 3},
            {"next button", kNext, {0.875943f * W, 0.833078f * H}},
            {"score label", "tools/scorefont.fnt", {0.5f * W, 0.8f * H}, {}, 0, c, one, 0, 1},
            {"timer icon", "tools/timer.png", {0.875f * W, 0.775f * H}},
        };
        const float starX[3] = {0.322168f * W, 0.5f * W, 0.680951f * W};
        for (int k = 0; k < 3; ++k) {
            laid.push_back({"filled star",
                            "flappy_scene/common/star1.png",
                            {starX[k], y},
                            {},
                            k,
                            c,
                            one,
                            0,
                            3});
            laid.push_back({"empty star",
                            "flappy_scene/common/star2.png",
                            {starX[k], y},
                            {},
                            k,
                            c,
                            one,
                            0,
                            3});
        }
        for (auto scenery : {pair("background", "flappy_scene/bg.png", 0.5f * H),
                             pair("top bar", "flappy_scene/bar_up.png", 0.904261f * H),
                             pair("bottom bar", "flappy_scene/bar_down.png", 0.073765f * H)})
            laid.insert(laid.end(), scenery.begin(), scenery.end());
        scene_test::expectLaidOut(s, laid);
        Node* next = s.one(kNext);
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
        t.down(p);
        return t.played("sounds/jump in flappy game.wav") == 0;
    });
}
