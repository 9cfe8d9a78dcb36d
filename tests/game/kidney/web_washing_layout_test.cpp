// Where the web washing scene puts its web, pipe, spots and cream, in the design's fractions of
// the screen, and where the water pipe takes a touch.
#include "game/storylines/kidney/hammer_mini_game.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/storyline_layout.h"

using namespace kidney_test;
using tandrimo::HammerMiniGame;

namespace {
using Scene = scene_test::BootedScene<HammerMiniGame>;
constexpr const char* kPipe = "hammerminigame/water-pipe.png";
constexpr const char* kSpot = "hammerminigame/1.png";
constexpr const char* kDrop = "hammerminigame/xrayscene_woundcream-drop.png";
}  // namespace

TEST(HammerMiniGameLayout, WebPipeSpotsAndCreamStandWhereTheDesignPutsThem) {
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        const tdm::Size pipe = s.one(kPipe)->contentSize();
        const tdm::Size bubble = s.one("hammerminigame/thinking.png")->contentSize();
        const float handH = s.one("xrayscene_hand.png")->contentSize().height;
        const Vec2 spots[4] = {{0.25f * w, 0.6f * h},
                               {0.1f * w, 0.3f * h},
                               {0.75f * w, 0.6f * h},
                               {0.45f * w, 0.45f * h}};
        std::vector<scene_test::Laid> laid = {
            {"background", "hammerminigame/back 2.png", {0.5f * w, 0.5f * h}},
            {"web",
             "hammerminigame/web.png",
             {0.5f * w, 0.5f * h},
             {},
             0,
             {0.5f, 0.5f},
             {1, 1},
             90},
            {"water pipe", kPipe, {0.5f * w, 0.5f * h}, {}, 0, {0.75f, 0.8f}, {1, 1}, 0, 1},
            {"shower",
             "hammerminigame/showerParticle.plist",
             {0.875f * pipe.width, 0.92f * pipe.height},
             kPipe,
             0,
             {0.5f, 0.5f},
             {0.2f, 0.2f},
             -60},
            {"thinking bubble",
             "hammerminigame/thinking.png",
             {w - bubble.width / 2, h - bubble.height}},
            {"cream tube",
             "hammerminigame/xrayscene_woundrecovery_cream_big.png",
             {0.5f * w, 0.5f * h},
             {},
             0,
             {0, 0},
             {1, 1},
             0,
             1},
            {"hand pointer", "xrayscene_hand.png", {0.575f * w, handH}},
        };
        const char* names[4][2] = {{"spot 1", "cream drop 1"},
                                   {"spot 2", "cream drop 2"},
                                   {"spot 3", "cream drop 3"},
                                   {"spot 4", "cream drop 4"}};
        for (int k = 0; k < 4; ++k) {
            laid.push_back({names[k][0], kSpot, spots[k], {}, k, {0.5f, 0.5f}, {2, 2}});
            laid.push_back({names[k][1], kDrop, spots[k], {}, k, {0.5f, 0.5f}, {2, 2}});
        }
        scene_test::expectLaidOut(s, laid);
        rows = {{"water pipe", {0.5f * w, 0.5f * h}, true},
                {"past the pipe's right edge", scene_test::pastRight(s.one(kPipe)), false},
                {"past the pipe's top edge", scene_test::pastTop(s.one(kPipe)), false}};
    }
    scene_test::expectTouches<HammerMiniGame>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return t.one(kPipe)->tag() == 1;
    });
}
