// Where the web washing scene puts its web, pipe, spots and cream, in the design's fractions of
// the screen, and where the water pipe takes a touch.
#include "game/storylines/kidney/hammer_mini_game.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/layout_table.h"

using namespace kidney_test;
using tandrimo::HammerMiniGame;

namespace {
using Scene = scene_test::BootedScene<HammerMiniGame>;
// These paths are used for the lookups as well as the rows, and the pipe's also names the shower's
// parent.
constexpr const char* kPipe = "hammerminigame/water-pipe.png";
constexpr const char* kSpot = "hammerminigame/1.png";
constexpr const char* kDrop = "hammerminigame/xrayscene_woundcream-drop.png";
}  // namespace

TEST(HammerMiniGameLayout, WebPipeSpotsAndCreamStandWhereTheDesignPutsThem) {
    // The touch rows are declared outside the block because they are worked out from the first
    // scene's pipe but used after that scene has been destroyed.
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        const tdm::Size pipe = s.one(kPipe)->contentSize();
        const tdm::Size bubble = s.one("hammerminigame/thinking.png")->contentSize();
        const float handH = s.one("xrayscene_hand.png")->contentSize().height;
        // The order matters: entry k is the place of the k-th spot and also of the k-th cream
        // drop, which lies exactly on it.
        const Vec2 spots[4] = {{0.25f * w, 0.6f * h},
                               {0.1f * w, 0.3f * h},
                               {0.75f * w, 0.6f * h},
                               {0.45f * w, 0.45f * h}};
        // The shower's place is in the pipe's units, so a pipe 200 by 100 puts it at (175, 92).
        // The bubble and the hand are placed from their own sizes as well as the screen's.
        std::vector<scene_test::Spot> laid = {
            {.image = "hammerminigame/back 2.png",
             .at = {0.5f * w, 0.5f * h},
             .what = "background"},
            {.image = "hammerminigame/web.png",
             .at = {0.5f * w, 0.5f * h},
             .rotation = 90,
             .what = "web"},
            {.image = kPipe,
             .at = {0.5f * w, 0.5f * h},
             .anchor = tdm::Vec2{0.75f, 0.8f},
             .z = 1,
             .what = "water pipe"},
            {.image = "hammerminigame/showerParticle.plist",
             .at = {0.875f * pipe.width, 0.92f * pipe.height},
             .parent = kPipe,
             .scale = tdm::Vec2{0.2f, 0.2f},
             .rotation = -60,
             .what = "shower"},
            {.image = "hammerminigame/thinking.png",
             .at = {w - bubble.width / 2, h - bubble.height},
             .what = "thinking bubble"},
            {.image = "hammerminigame/xrayscene_woundrecovery_cream_big.png",
             .at = {0.5f * w, 0.5f * h},
             .anchor = tdm::Vec2{0, 0},
             .z = 1,
             .what = "cream tube"},
            {.image = "xrayscene_hand.png", .at = {0.575f * w, handH}, .what = "hand pointer"},
        };
        const char* names[4][2] = {{"spot 1", "cream drop 1"},
                                   {"spot 2", "cream drop 2"},
                                   {"spot 3", "cream drop 3"},
                                   {"spot 4", "cream drop 4"}};
        // All four spots share one image, and so do the drops, so nth picks out the k-th of each.
        // The loop adds eight rows to the seven above, and each has its own name for the failure
        // message.
        for (size_t k = 0; k < 4; ++k) {
            laid.push_back({.image = kSpot,
                            .at = spots[k],
                            .nth = k,
                            .scale = tdm::Vec2{2, 2},
                            .what = names[k][0]});
            laid.push_back({.image = kDrop,
                            .at = spots[k],
                            .nth = k,
                            .scale = tdm::Vec2{2, 2},
                            .what = names[k][1]});
        }
        scene_test::expectLayout(s, laid, scene_test::Unset::Plain);
        // The point given is the pipe's anchor, not its middle. With the anchor at (0.75, 0.8), a
        // pipe 200 by 100 reaches 150 to the left, 50 to the right, 80 down and 20 up from it.
        rows = scene_test::onAndJustOutside("water pipe", {0.5f * w, 0.5f * h}, s.one(kPipe));
    }
    // A touch counts as taken when the pipe's tag turns to 1, the mark of being in hand. Only the
    // press is made, since letting go would clear the tag.
    scene_test::expectTouches<HammerMiniGame>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return t.one(kPipe)->tag() == 1;
    });
}
