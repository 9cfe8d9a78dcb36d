// Where the kidney scene puts its tray, dashes, cut stages, blood spots and tools, in the
// design's fractions of the screen, and where the marker and the scalpel's tip take a touch.
#include "game/storylines/kidney/kidney_scene.h"

#include <cmath>

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/storyline_layout.h"

using namespace kidney_test;
using scene_test::Laid;
using scene_test::Touch;
using tandrimo::KidneyScene;

namespace {
using Scene = scene_test::BootedScene<KidneyScene>;
constexpr const char* kLine = "bodycutscene/single line marker.png";
constexpr const char* kTongs = "bodycutscene/tongs.png";
constexpr const char* kScalpel = "bodycutscene/scalpel.png";
constexpr const char* kBovie = "bodycutscene/bovie.png";
}  // namespace

TEST(KidneySceneLayout, SpritesStandWhereTheDesignPutsThem) {
    Scene s;
    auto sizeOf = [&](const char* image) { return s.one(image)->contentSize(); };
    const tdm::Size tongs = sizeOf(kTongs), scalpel = sizeOf(kScalpel), bovie = sizeOf(kBovie);
    const Vec2 cotton(0.477696f * tongs.width, 0.943939f * tongs.height);
    const char* one = "bodycutscene/1.png";
    const char* two = "bodycutscene/2.png";
    const char* three = "bodycutscene/3.png";
    scene_test::expectLaidOut(
        s, {
               {"background", "bodycutscene/bg.png", {0.5f * w, 0.5f * h}},
               {"tray", "bodycutscene/tray.png", {0.496337f * w, 0.091883f * h}},
               {"bowl", "bodycutscene/bowl.png", {0.396456f * w, 0.093994f * h}},
               {"disinfectant bowl",
                "bodycutscene/dissinfectent-liquid.png",
                {0.312087f * w, 0.116788f * h}},
               {"disinfectant spread",
                "bodycutscene/liquidspread.png",
                {0.402941f * w, 0.649684f * h}},
               {"tray cotton ball",
                "bodycutscene/cotton-ball-clean.png",
                {0.701956f * w, 0.095894f * h}},
               {"marker line 1", kLine, {0.405337f * w, 0.79317f * h}, {}, 0},
               {"marker line 2", kLine, {0.405337f * w, 0.738828f * h}, {}, 1},
               {"marker line 3", kLine, {0.405337f * w, 0.682877f * h}, {}, 2},
               {"marker line 4", kLine, {0.405337f * w, 0.628826f * h}, {}, 3},
               {"marker line 5", kLine, {0.405337f * w, 0.574775f * h}, {}, 4},
               {"skin marker", "bodycutscene/marker-base.png", {0.671054f * w, 0.464429f * h}},
               {"tongs", kTongs, {0.807696f * w, 0.243939f * h}},
               {"tongs dipped cotton",
                "bodycutscene/cotton-ball-dipped.png",
                cotton,
                kTongs,
                0,
                {0.5f, 0.5f},
                {1, 1},
                0,
                -1},
               {"tongs clean cotton",
                "bodycutscene/cotton-ball-clean.png",
                cotton,
                kTongs,
                1,
                {0.5f, 0.5f},
                {1, 1},
                0,
                -1},
               {"hand pointer", "bodycutscene/hand.png", {0.42703f * w, 0.445575f * h}},
               {"cut outline", "bodycutscene/cut.png", {0.409197f * w, 0.649699f * h}},
               {"cut stage 1", "bodycutscene/cut/1.png", {0.405892f * w, 0.800996f * h}},
               {"cut stage 2", "bodycutscene/cut/2.png", {0.405654f * w, 0.709771f * h}},
               {"cut stage 3", "bodycutscene/cut/3.png", {0.402645f * w, 0.612014f * h}},
               {"cut stage 4", "bodycutscene/cut/4.png", {0.405812f * w, 0.510035f * h}},
               {"blood spot 1", one, {0.436849f * w, 0.77818f * h}, {}, 0},
               {"blood spot 2", two, {0.396152f * w, 0.757488f * h}, {}, 0},
               {"blood spot 3", three, {0.42418f * w, 0.686757f * h}, {}, 0},
               {"blood spot 4", one, {0.427347f * w, 0.616026f * h}, {}, 1},
               {"blood spot 5", two, {0.389976f * w, 0.578655f * h}, {}, 1},
               {"blood spot 6", three, {0.418163f * w, 0.522492f * h}, {}, 1},
               {"blood spot 7", three, {0.390135f * w, 0.464218f * h}, {}, 2},
               {"scalpel", kScalpel, {0.671054f * w, 0.464429f * h}},
               {"scalpel tip marker",
                two,
                {0.5f * scalpel.width, 0.99f * scalpel.height},
                kScalpel,
                2},
               {"bovie", kBovie, {0.571054f * w, 0.364429f * h}},
               {"bovie tip marker", two, {0.01f * bovie.width, 0.5f * bovie.height}, kBovie, 3},
           });
}

TEST(KidneySceneLayout, MarkerAndScalpelTipTakeTouchesOnlyAtTheDesignsPoints) {
    std::vector<Touch> rows;
    float past = 0;
    {
        Scene probe;  // the game runs one scene at a time
        Node* marker = probe.one("bodycutscene/marker-base.png");
        rows = {{"skin marker", {0.671054f * w, 0.464429f * h}, true},
                {"past the marker's right edge", scene_test::pastRight(marker), false},
                {"past the marker's top edge", scene_test::pastTop(marker), false}};
        // Dash 1 must fall inside the tip marker's box, wherever the turned scalpel stands; a
        // finger moved further than the box's half diagonal puts it outside in any direction.
        tdm::Rect tipBox = probe.d.find("bodycutscene/2.png")[2]->boundingBox();
        past = std::hypot(tipBox.size.width, tipBox.size.height) / 2 + 1;
    }
    scene_test::expectTouches<KidneyScene>(rows, {}, [](Scene& s, Vec2 p) {
        s.down(p);
        return s.one("bodycutscene/marker-base.png")->tag() == 1;
    });

    for (Vec2 off : {Vec2(0, 0), Vec2(past, 0), Vec2(0, -past)}) {
        Scene s;
        walk::kidney::markSkin(s.d);
        walk::kidney::disinfectSkin(s.d);
        Node* scalpel = s.one(kScalpel);
        s.down(centre(scalpel));
        const Vec2 dash1(0.405337f * w, 0.79317f * h);
        s.move(fingerForTip(scalpel, s.d.find("bodycutscene/2.png")[2], dash1) + off);
        SCOPED_TRACE("finger off by (" + std::to_string(off.x) + ", " + std::to_string(off.y) +
                     ")");
        EXPECT_EQ(s.one("bodycutscene/cut/1.png")->isVisible(), off == Vec2(0, 0));
    }
}
