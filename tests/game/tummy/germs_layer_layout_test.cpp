// Where the germ cleaning game puts its stains, dirt, still germs and tools, in the design's
// fractions of the screen, and where the water pipe takes a touch.
#include "game/storylines/tummy/germs_layer.h"

#include "tests/game/layout_table.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Spot;
using scene_test::W;
using tandrimo::GermsLayer;

namespace {
using Scene = scene_test::BootedScene<GermsLayer>;
// These three pictures are named once because the test looks each up for its size and then uses it
// again in a layout row. The pipe and the laser also serve as parent names, for the shower and the
// beam.
constexpr const char* kPipe = "germ/water-pipe.png";
constexpr const char* kVacuum = "germ/vacume.png";
constexpr const char* kLaser = "germ/lazer.png";
}  // namespace

// The first half boots a scene, measures its pictures and compares positions. The second half
// presses on and just beside the pipe, using touch rows worked out while the first scene was still
// up.
TEST(GermsLayerLayout, StainsDirtGermsAndToolsStandWhereTheDesignPutsThem) {
    // Declared outside the block because the rows are filled inside it and used after that scene
    // has been destroyed.
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        // Sizes are read from the running scene, so the expected places that depend on a picture
        // follow its artwork instead of fixed pixel numbers.
        auto sizeOf = [&](const char* image) { return s.one(image)->contentSize(); };
        const tdm::Size vac = sizeOf(kVacuum), laser = sizeOf(kLaser), pipe = sizeOf(kPipe);
        // The beam is placed inside the laser by a mix of sizes: x is -0.4 of the beam's own
        // width, left of the laser's origin, and y is 0.97 of the laser's height.
        const tdm::Size beam = sizeOf("germ/lazer/lazer.png");
        const Vec2 mid(0.5f * W, 0.5f * H), c(0.5f, 0.5f), one(1, 1);
        // One scale goes to both axes, so a stain that is stretched unevenly fails.
        auto stain = [&](const char* what, const char* image, Vec2 at, float scale) {
            return Spot{.image = image, .at = at, .scale = Vec2{scale, scale}, .what = what};
        };
        // With a centred anchor the bubble touches the right edge of the screen, and its top lies
        // half its height below the screen's top. On a 640 x 960 screen a 200 x 100 bubble belongs
        // at (540, 860), with its top edge at 910.
        auto bubble = [&](const char* what, const char* image) {
            tdm::Size b = sizeOf(image);
            return Spot{.image = image, .at = {W - b.width / 2, H - b.height}, .what = what};
        };
        // Four still germs share this picture, so the rows below tell them apart by nth. Their
        // order must follow the order in which the scene holds them.
        const char* still = "germ/dirt/jerm/10.png";
        scene_test::expectLayout(
            s,
            {
                {.image = "germ/inside.png", .at = mid, .what = "inside"},
                {.image = "germ/dirt/detolwater/web.png", .at = mid, .what = "web"},
                stain("stain 11", "germ/dirt/detolwater/11.png", {0.728438f * W, 0.38125f * H},
                      0.5f),
                stain("stain 12", "germ/dirt/detolwater/12.png", {0.409688f * W, 0.2825f * H},
                      0.8f),
                stain("stain 13", "germ/dirt/detolwater/13.png", {0.569375f * W, 0.683333f * H},
                      0.7f),
                stain("stain 14", "germ/dirt/detolwater/14.png", {0.933125f * W, 0.479167f * H},
                      0.6f),
                stain("stain 15", "germ/dirt/detolwater/15.png", {0.264376f * W, 0.491875f * H},
                      1.0f),
                {.image = kVacuum, .at = mid, .anchor = tdm::Vec2{0.75f, 0.75f}, .what = "vacuum"},
                {.image = "germ/vacume2.png",
                 .at = {0.85f * vac.width, 0.775f * vac.height},
                 .what = "nozzle"},
                {.image = "germ/dirt/vacum/4.png", .at = {0.4f * W, 0.7f * H}, .what = "dirt 4"},
                {.image = "germ/dirt/vacum/8.png", .at = {0.85f * W, 0.3f * H}, .what = "dirt 8"},
                {.image = "germ/dirt/vacum/5.png", .at = {0.8f * W, 0.65f * H}, .what = "dirt 5"},
                {.image = "germ/dirt/vacum/1.png", .at = {0.25f * W, 0.3f * H}, .what = "dirt 1"},
                {.image = "germ/dirt/vacum/3.png", .at = {0.5f * W, 0.4f * H}, .what = "dirt 3"},
                {.image = "germ/dirt/vacum/6.png", .at = {0.5f * W, 0.25f * H}, .what = "dirt 6"},
                {.image = "germ/dirt/vacum/7.png", .at = {0.35f * W, 0.5f * H}, .what = "dirt 7"},
                {.image = "germ/dirt/vacum/2.png", .at = {0.2f * W, 0.65f * H}, .what = "dirt 2"},
                {.image = "germ/dirt/vacum/9.png", .at = {0.65f * W, 0.73f * H}, .what = "dirt 9"},
                {.image = still, .at = {0.7f * W, 0.5f * H}, .what = "still germ 1"},
                {.image = still, .at = {0.4f * W, 0.62f * H}, .nth = 1, .what = "still germ 2"},
                {.image = still, .at = {0.1f * W, 0.35f * H}, .nth = 2, .what = "still germ 3"},
                {.image = still, .at = {0.65f * W, 0.2f * H}, .nth = 3, .what = "still germ 4"},
                {.image = kLaser, .at = mid, .anchor = tdm::Vec2{0.25f, 0.8f}, .what = "laser"},
                {.image = "germ/lazer/lazer.png",
                 .at = {-0.4f * beam.width, 0.97f * laser.height},
                 .parent = kLaser,
                 .what = "beam"},
                {.image = "germ/lazer/lazer-tip.png", .at = mid, .what = "laser tip"},
                {.image = kPipe,
                 .at = mid,
                 .anchor = tdm::Vec2{0.75f, 0.8f},
                 .z = 1,
                 .what = "water pipe"},
                {.image = "germ/showerParticle.plist",
                 .at = {0.875f * pipe.width, 0.92f * pipe.height},
                 .parent = kPipe,
                 .scale = tdm::Vec2{0.2f, 0.2f},
                 .rotation = -60,
                 .what = "shower"},
                bubble("laser bubble", "germ/thinking/3.png"),
                bubble("vacuum bubble", "germ/thinking/2.png"),
                bubble("pipe bubble", "germ/thinking/1.png"),
            },
            scene_test::Unset::Plain);
        // Taken inside the block because it needs the live pipe node. The pipe's anchor is (0.75,
        // 0.8), so mid is not the middle of the picture: three quarters of its width lie to the
        // left of that point.
        rows = scene_test::onAndJustOutside("water pipe", mid, s.one(kPipe));
    }
    // A press alone decides the answer, with no release. Comparing with exactly 1 also rejects a
    // press that starts the shower sound twice.
    scene_test::expectTouches<GermsLayer>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return t.played("sounds/shower_sound.wav") == 1;
    });
}
