// Where the kidney scene puts its tray, dashes, cut stages, blood spots and tools, in the
// design's fractions of the screen, and where the marker and the scalpel's tip take a touch.
#include "game/storylines/kidney/kidney_scene.h"

#include <cmath>

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/layout_table.h"

using namespace kidney_test;
using scene_test::Spot;
using scene_test::Touch;
using tandrimo::KidneyScene;

namespace {
using Scene = scene_test::BootedScene<KidneyScene>;
// Five dashes share this picture, so the table tells them apart with nth, counted from 0: no nth
// is the first dash and nth 4 the fifth.
constexpr const char* kLine = "bodycutscene/single line marker.png";
constexpr const char* kTongs = "bodycutscene/tongs.png";
constexpr const char* kScalpel = "bodycutscene/scalpel.png";
constexpr const char* kBovie = "bodycutscene/bovie.png";
}  // namespace

TEST(KidneySceneLayout, SpritesStandWhereTheDesignPutsThem) {
    Scene s;
    // Sizes are read from the live sprites, because the children's places below are fractions of
    // their parent's picture and not of the screen.
    auto sizeOf = [&](const char* image) { return s.one(image)->contentSize(); };
    const tdm::Size tongs = sizeOf(kTongs), scalpel = sizeOf(kScalpel), bovie = sizeOf(kBovie);
    // The dipped and the clean cotton ball share this one point near the top of the tongs'
    // picture, so swapping them does not shift the cotton in the grip.
    const Vec2 cotton(0.477696f * tongs.width, 0.943939f * tongs.height);
    // Three pictures make seven blood spots in the order 1, 2, 3, 1, 2, 3, 3. Picture 2 also marks
    // the tips of the scalpel and the bovie, and those rows are told apart by their parent.
    const char* one = "bodycutscene/1.png";
    const char* two = "bodycutscene/2.png";
    const char* three = "bodycutscene/3.png";
    // The skin marker and the scalpel have the same place, about (429.5, 445.8). The five dashes
    // share one x, about 259.4, and step down by roughly 52 to 54 units.
    scene_test::expectLayout(
        s,
        {
            {.image = "bodycutscene/bg.png", .at = {0.5f * w, 0.5f * h}, .what = "background"},
            {.image = "bodycutscene/tray.png",
             .at = {0.496337f * w, 0.091883f * h},
             .what = "tray"},
            {.image = "bodycutscene/bowl.png",
             .at = {0.396456f * w, 0.093994f * h},
             .what = "bowl"},
            {.image = "bodycutscene/dissinfectent-liquid.png",
             .at = {0.312087f * w, 0.116788f * h},
             .what = "disinfectant bowl"},
            {.image = "bodycutscene/liquidspread.png",
             .at = {0.402941f * w, 0.649684f * h},
             .what = "disinfectant spread"},
            {.image = "bodycutscene/cotton-ball-clean.png",
             .at = {0.701956f * w, 0.095894f * h},
             .what = "tray cotton ball"},
            {.image = kLine, .at = {0.405337f * w, 0.79317f * h}, .what = "marker line 1"},
            {.image = kLine,
             .at = {0.405337f * w, 0.738828f * h},
             .nth = 1,
             .what = "marker line 2"},
            {.image = kLine,
             .at = {0.405337f * w, 0.682877f * h},
             .nth = 2,
             .what = "marker line 3"},
            {.image = kLine,
             .at = {0.405337f * w, 0.628826f * h},
             .nth = 3,
             .what = "marker line 4"},
            {.image = kLine,
             .at = {0.405337f * w, 0.574775f * h},
             .nth = 4,
             .what = "marker line 5"},
            {.image = "bodycutscene/marker-base.png",
             .at = {0.671054f * w, 0.464429f * h},
             .what = "skin marker"},
            {.image = kTongs, .at = {0.807696f * w, 0.243939f * h}, .what = "tongs"},
            {.image = "bodycutscene/cotton-ball-dipped.png",
             .at = cotton,
             .parent = kTongs,
             .z = -1,
             .what = "tongs dipped cotton"},
            {.image = "bodycutscene/cotton-ball-clean.png",
             .at = cotton,
             .parent = kTongs,
             .z = -1,
             .what = "tongs clean cotton"},
            {.image = "bodycutscene/hand.png",
             .at = {0.42703f * w, 0.445575f * h},
             .what = "hand pointer"},
            {.image = "bodycutscene/cut.png",
             .at = {0.409197f * w, 0.649699f * h},
             .what = "cut outline"},
            {.image = "bodycutscene/cut/1.png",
             .at = {0.405892f * w, 0.800996f * h},
             .what = "cut stage 1"},
            {.image = "bodycutscene/cut/2.png",
             .at = {0.405654f * w, 0.709771f * h},
             .what = "cut stage 2"},
            {.image = "bodycutscene/cut/3.png",
             .at = {0.402645f * w, 0.612014f * h},
             .what = "cut stage 3"},
            {.image = "bodycutscene/cut/4.png",
             .at = {0.405812f * w, 0.510035f * h},
             .what = "cut stage 4"},
            {.image = one, .at = {0.436849f * w, 0.77818f * h}, .what = "blood spot 1"},
            {.image = two, .at = {0.396152f * w, 0.757488f * h}, .what = "blood spot 2"},
            {.image = three, .at = {0.42418f * w, 0.686757f * h}, .what = "blood spot 3"},
            {.image = one, .at = {0.427347f * w, 0.616026f * h}, .nth = 1, .what = "blood spot 4"},
            {.image = two, .at = {0.389976f * w, 0.578655f * h}, .nth = 1, .what = "blood spot 5"},
            {.image = three,
             .at = {0.418163f * w, 0.522492f * h},
             .nth = 1,
             .what = "blood spot 6"},
            {.image = three,
             .at = {0.390135f * w, 0.464218f * h},
             .nth = 2,
             .what = "blood spot 7"},
            {.image = kScalpel, .at = {0.671054f * w, 0.464429f * h}, .what = "scalpel"},
            {.image = two,
             .at = {0.5f * scalpel.width, 0.99f * scalpel.height},
             .parent = kScalpel,
             .what = "scalpel tip marker"},
            {.image = kBovie, .at = {0.571054f * w, 0.364429f * h}, .what = "bovie"},
            {.image = two,
             .at = {0.01f * bovie.width, 0.5f * bovie.height},
             .parent = kBovie,
             .what = "bovie tip marker"},
        },
        scene_test::Unset::Plain);
}

TEST(KidneySceneLayout, MarkerAndScalpelTipTakeTouchesOnlyAtTheDesignsPoints) {
    // Filled from a probe scene and used after it is gone, so only plain values may be carried out
    // of the block, never its nodes.
    std::vector<Touch> rows;
    float past = 0;
    {
        Scene probe;  // the game runs one scene at a time
        Node* marker = probe.one("bodycutscene/marker-base.png");
        // The expected point comes from the design's fractions while the size comes from the live
        // sprite, so a misplaced marker fails instead of agreeing with itself.
        rows = scene_test::onAndJustOutside("skin marker", {0.671054f * w, 0.464429f * h}, marker);
        // Dash 1 must fall inside the tip marker's box, wherever the turned scalpel stands; a
        // finger moved further than the box's half diagonal puts it outside in any direction.
        tdm::Rect tipBox = probe.d.find("bodycutscene/2.png")[2]->boundingBox();
        // A box of 30 by 40, for example, has a diagonal of 50, so its half is 25 and the finger
        // is moved 26. In the search result, entries 0 and 1 are blood spots and entry 2 is the
        // scalpel's tip.
        past = std::hypot(tipBox.size.width, tipBox.size.height) / 2 + 1;
    }
    // A tag of 1 means that the tool is held, so the tag right after the press tells whether the
    // touch was taken.
    scene_test::expectTouches<KidneyScene>(rows, {}, [](Scene& s, Vec2 p) {
        s.down(p);
        return s.one("bodycutscene/marker-base.png")->tag() == 1;
    });

    // The exact point must cut, while the points to the right and below must not. Each offset gets
    // a fresh scene, since a cut made by one would still show for the next.
    for (Vec2 off : {Vec2(0, 0), Vec2(past, 0), Vec2(0, -past)}) {
        Scene s;
        // The scalpel only comes out once the skin is marked and disinfected, so both steps are
        // played in this order first.
        walk::kidney::markSkin(s.d);
        walk::kidney::disinfectSkin(s.d);
        Node* scalpel = s.one(kScalpel);
        // The press must come before the finger point is worked out: it turns the scalpel, and the
        // turn changes where the tip lies relative to the finger.
        s.down(centre(scalpel));
        // The first dash, at about (259.4, 761.4), taken from the design's numbers and not from
        // the sprite.
        const Vec2 dash1(0.405337f * w, 0.79317f * h);
        // The offset is added to the finger, and the tip shifts by the same amount because the
        // tool follows the finger without turning further.
        s.move(fingerForTip(scalpel, s.d.find("bodycutscene/2.png")[2], dash1) + off);
        SCOPED_TRACE("finger off by (" + std::to_string(off.x) + ", " + std::to_string(off.y) +
                     ")");
        // The cut is expected for the zero offset alone. Exact comparison is fine here, as the
        // offsets are literals that were never computed with.
        EXPECT_EQ(s.one("bodycutscene/cut/1.png")->isVisible(), off == Vec2(0, 0));
    }
}
