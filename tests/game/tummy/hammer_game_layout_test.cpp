// Where the germ smasher puts its start screen, result display and labels, in the design's
// fractions of the screen, and where the play button takes a touch.
#include "game/storylines/tummy/hammer_game.h"

#include "tests/game/storyline_layout.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Laid;
using scene_test::W;
using tandrimo::HammerGame;

namespace {
using Scene = scene_test::BootedScene<HammerGame>;
constexpr const char* kPlay = "main/play.png";
}  // namespace

TEST(HammerGameLayout, StartScreenAndResultsStandWhereTheDesignPutsThem) {
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        const tdm::Size corner = s.one("hammerminigame/mini/a.png")->contentSize();
        const Vec2 stars[3] = {{0.322168f * W, 0.057949f * H},
                               {0.5f * W, 0.057949f * H},
                               {0.680951f * W, 0.057949f * H}};
        const Vec2 mid(0.5f * W, 0.5f * H), c(0.5f, 0.5f), one(1, 1);
        std::vector<Laid> laid = {
            {"play button", kPlay, mid, {}, 0, c, one, 0, 3},
            {"hammer", "hammerminigame/mini/hamer.png", mid, {}, 0, c, one, 0, 4},
            {"try again",
             "flappy_scene/common/btn_try_again.png",
             {0.069462f * W, 0.057949f * H},
             {},
             0,
             c,
             one,
             0,
             3},
            {"skip",
             "flappy_scene/common/btn_skip.png",
             {0.925859f * W, 0.057949f * H},
             {},
             0,
             c,
             one,
             0,
             3},
            {"title", "hammerminigame/mini/LATER.png", {0.5f * W, 0.85f * H}, {}, 0, c, one, 0, 3},
            {"backdrop", "hammerminigame/mini/BACK.png", mid, {}, 0, c, one, 0, 1},
            {"corner picture",
             "hammerminigame/mini/a.png",
             {W - corner.width / 2, corner.height / 2},
             {},
             0,
             c,
             one,
             0,
             2},
            {"timer label",
             "tools/timerfont.fnt",
             {0.05f * W, 0.865f * H},
             {},
             0,
             {0, 0.5f},
             one,
             0,
             3},
            {"score label",
             "tools/scorefont.fnt",
             {0.1f * W, 0.825f * H},
             {},
             0,
             {0, 0.5f},
             one,
             0,
             3},
            {"get-ready message",
             "hammerminigame/mini/game-message2.png",
             mid,
             {},
             0,
             c,
             {1.5f, 1.5f},
             0,
             3},
        };
        for (int k = 0; k < 3; ++k) {
            laid.push_back(
                {"filled star", "flappy_scene/common/star1.png", stars[k], {}, k, c, one, 0, 3});
            laid.push_back(
                {"empty star", "flappy_scene/common/star2.png", stars[k], {}, k, c, one, 0, 3});
        }
        scene_test::expectLaidOut(s, laid);
        rows = {{"play button", mid, true},
                {"past the play button's right edge", scene_test::pastRight(s.one(kPlay)), false},
                {"past the play button's top edge", scene_test::pastTop(s.one(kPlay)), false}};
    }
    scene_test::expectTouches<HammerGame>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return !t.one(kPlay)->isVisible();
    });
}
