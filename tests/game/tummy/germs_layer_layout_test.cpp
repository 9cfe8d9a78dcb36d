// Where the germ cleaning game puts its stains, dirt, still germs and tools, in the design's
// fractions of the screen, and where the water pipe takes a touch.
#include "game/storylines/tummy/germs_layer.h"

#include "tests/game/storyline_layout.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Laid;
using scene_test::W;
using tandrimo::GermsLayer;

namespace {
using Scene = scene_test::BootedScene<GermsLayer>;
constexpr const char* kPipe = "germ/water-pipe.png";
constexpr const char* kVacuum = "germ/vacume.png";
constexpr const char* kLaser = "germ/lazer.png";
}  // namespace

TEST(GermsLayerLayout, StainsDirtGermsAndToolsStandWhereTheDesignPutsThem) {
    std::vector<scene_test::Touch> rows;
    {
        Scene s;
        auto sizeOf = [&](const char* image) { return s.one(image)->contentSize(); };
        const tdm::Size vac = sizeOf(kVacuum), laser = sizeOf(kLaser), pipe = sizeOf(kPipe);
        const tdm::Size beam = sizeOf("germ/lazer/lazer.png");
        const Vec2 mid(0.5f * W, 0.5f * H), c(0.5f, 0.5f), one(1, 1);
        auto stain = [&](const char* what, const char* image, Vec2 at, float scale) {
            return Laid{what, image, at, {}, 0, c, {scale, scale}};
        };
        auto bubble = [&](const char* what, const char* image) {
            tdm::Size b = sizeOf(image);
            return Laid{what, image, {W - b.width / 2, H - b.height}};
        };
        const char* still = "germ/dirt/jerm/10.png";
        scene_test::expectLaidOut(
            s, {
                   {"inside", "germ/inside.png", mid},
                   {"web", "germ/dirt/detolwater/web.png", mid},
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
                   {"vacuum", kVacuum, mid, {}, 0, {0.75f, 0.75f}},
                   {"nozzle", "germ/vacume2.png", {0.85f * vac.width, 0.775f * vac.height}},
                   {"dirt 4", "germ/dirt/vacum/4.png", {0.4f * W, 0.7f * H}},
                   {"dirt 8", "germ/dirt/vacum/8.png", {0.85f * W, 0.3f * H}},
                   {"dirt 5", "germ/dirt/vacum/5.png", {0.8f * W, 0.65f * H}},
                   {"dirt 1", "germ/dirt/vacum/1.png", {0.25f * W, 0.3f * H}},
                   {"dirt 3", "germ/dirt/vacum/3.png", {0.5f * W, 0.4f * H}},
                   {"dirt 6", "germ/dirt/vacum/6.png", {0.5f * W, 0.25f * H}},
                   {"dirt 7", "germ/dirt/vacum/7.png", {0.35f * W, 0.5f * H}},
                   {"dirt 2", "germ/dirt/vacum/2.png", {0.2f * W, 0.65f * H}},
                   {"dirt 9", "germ/dirt/vacum/9.png", {0.65f * W, 0.73f * H}},
                   {"still germ 1", still, {0.7f * W, 0.5f * H}, {}, 0},
                   {"still germ 2", still, {0.4f * W, 0.62f * H}, {}, 1},
                   {"still germ 3", still, {0.1f * W, 0.35f * H}, {}, 2},
                   {"still germ 4", still, {0.65f * W, 0.2f * H}, {}, 3},
                   {"laser", kLaser, mid, {}, 0, {0.25f, 0.8f}},
                   {"beam",
                    "germ/lazer/lazer.png",
                    {-0.4f * beam.width, 0.97f * laser.height},
                    kLaser},
                   {"laser tip", "germ/lazer/lazer-tip.png", mid},
                   {"water pipe", kPipe, mid, {}, 0, {0.75f, 0.8f}, one, 0, 1},
                   {"shower",
                    "germ/showerParticle.plist",
                    {0.875f * pipe.width, 0.92f * pipe.height},
                    kPipe,
                    0,
                    c,
                    {0.2f, 0.2f},
                    -60},
                   bubble("laser bubble", "germ/thinking/3.png"),
                   bubble("vacuum bubble", "germ/thinking/2.png"),
                   bubble("pipe bubble", "germ/thinking/1.png"),
               });
        rows = {{"water pipe", mid, true},
                {"past the pipe's right edge", scene_test::pastRight(s.one(kPipe)), false},
                {"past the pipe's top edge", scene_test::pastTop(s.one(kPipe)), false}};
    }
    scene_test::expectTouches<GermsLayer>(rows, {}, [](Scene& t, Vec2 p) {
        t.down(p);
        return t.played("sounds/shower_sound.wav") == 1;
    });
}
