// What the SDL backend puts on screen, read back pixel by pixel from a software canvas.
#include <cmath>
#include <tuple>

#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/particle_system.h"
#include "engine/core/sprite.h"
#include "platform/headless/driver.h"
#include "platform/sdl/screenshot.h"
#include "tests/platform/pixel_fixture.h"

namespace tdm::testing {
namespace {

using sdl::SoftwareCanvas;

// Scenes are placed in design space, 640 x 960 with y up, while pixels are read with y down. On a
// canvas of the default size a design height y is therefore the row edge 960 - y, and the centre
// (320, 480) is the same in both.
class SdlRendererTest : public PixelTest {
protected:
    // A 20 x 20 texture in four colours: red top-left, green top-right, blue bottom-left,
    // white bottom-right, so any mirroring or turning shows.
    void paintQuadrants(std::string_view path) {
        paint(path, 20, 20, [](int x, int y) {
            // Image rows count from the top, so y below 10 is the upper half here, unlike in the
            // scenes.
            if (y < 10) return x < 10 ? kRed : kGreen;
            return x < 10 ? kBlue : kWhite;
        });
    }

    // Each call draws on a new canvas, so nothing from an earlier frame or its textures can
    // influence the pixel.
    static Color4B renderAndRead(const Node& root, int x, int y) {
        SoftwareCanvas canvas;
        canvas.render(drawListOf(root));
        return canvas.pixel(x, y);
    }
};

// Four different colours tell all eight cases' turns and mirrorings apart. The last case fixes the
// order: flipping x first gives green, red over white, blue, and a clockwise quarter turn makes
// that white, green over blue, red. Turning first and flipping second would give red, blue over
// green, white.
TEST_F(SdlRendererTest, FlipsAndRotationsTurnTheTextureOnScreen) {
    paintQuadrants("quad.png");
    struct Case {
        const char* name;
        bool flipX, flipY;
        float rotation;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"as painted", false, false, 0, kRed, kGreen, kBlue, kWhite},
        {"flip x", true, false, 0, kGreen, kRed, kWhite, kBlue},
        {"flip y", false, true, 0, kBlue, kWhite, kRed, kGreen},
        {"flip both", true, true, 0, kWhite, kBlue, kGreen, kRed},
        {"90 clockwise", false, false, 90, kBlue, kRed, kWhite, kGreen},
        {"180", false, false, 180, kWhite, kBlue, kGreen, kRed},
        {"90 anticlockwise", false, false, -90, kGreen, kWhite, kRed, kBlue},
        {"flip x then 90", true, false, 90, kWhite, kGreen, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = Scene::create();
        auto* s = scene->addChild(Sprite::create("quad.png"));
        s->setPosition(320, 480);
        s->setScale(3);  // 60 x 60 points: design x 290..350, y 450..510
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        s->setRotation(c.rotation);
        SoftwareCanvas canvas;
        ASSERT_TRUE(canvas.ok()) << canvas.error();
        canvas.render(drawListOf(*scene));
        // Window rows run down: design y 510 is pixel row 450.
        Color4B tl = canvas.pixel(305, 465), tr = canvas.pixel(335, 465);
        // Each quadrant is 30 pixels wide, so samples 15 pixels from the centre sit in its middle,
        // away from the borders where filtering could mix two colours.
        Color4B bl = canvas.pixel(305, 495), br = canvas.pixel(335, 495);
        EXPECT_TRUE(near(tl, c.topLeft)) << show(tl);
        EXPECT_TRUE(near(tr, c.topRight)) << show(tr);
        EXPECT_TRUE(near(bl, c.bottomLeft)) << show(bl);
        EXPECT_TRUE(near(br, c.bottomRight)) << show(br);
        // Five pixels left of the sprite's edge at 290, so a quad drawn too large or off its place
        // shows up.
        EXPECT_TRUE(near(canvas.pixel(285, 480), kBlack)) << "nothing outside the sprite";
    }
}

// Checks the last pixel inside and the first one outside on all four sides. The sizes include one
// with unequal scales, where the edges fall between pixels.
TEST_F(SdlRendererTest, ClipRectangleCutsExactlyAtItsEdgeAtAnySize) {
    paintSolid("big.png", 600, 900, kWhite);
    struct Case {
        int width, height;
    } sizes[] = {{640, 960}, {320, 480}, {1280, 1920}, {540, 960}};
    for (const Case& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        auto scene = Scene::create();
        auto* window = scene->addChild(Node::create());
        window->setClipRect(Rect(100, 200, 150, 100));
        // The sprite covers x 20..620 and y 30..930, far beyond the clip on all sides, so the
        // edges found below are those of the clip and not of the sprite.
        window->addChild(Sprite::create("big.png"))->setPosition(320, 480);
        SoftwareCanvas canvas(size.width, size.height);
        canvas.render(drawListOf(*scene));
        float sx = size.width / 640.0f, sy = size.height / 960.0f;
        // Edges are rounded to the nearest pixel: at 540 wide the scale is 0.84375, so 100 becomes
        // 84.375 and then 84, and 250 becomes 210.94 and then 211. Columns 84..210 are lit.
        int left = static_cast<int>(std::lround(100 * sx));
        int right = static_cast<int>(std::lround(250 * sx));  // first column outside
        // The flip swaps the edges: the clip's upper edge at design y 300 gives the first row, 660
        // at full size, and its lower edge at 200 gives row 760.
        int top = static_cast<int>(std::lround((960 - 300) * sy));
        int bottom = static_cast<int>(std::lround((960 - 200) * sy));  // first row outside
        int midX = (left + right) / 2, midY = (top + bottom) / 2;
        EXPECT_TRUE(near(canvas.pixel(left, midY), kWhite));
        EXPECT_TRUE(near(canvas.pixel(left - 1, midY), kBlack));
        EXPECT_TRUE(near(canvas.pixel(right - 1, midY), kWhite));
        EXPECT_TRUE(near(canvas.pixel(right, midY), kBlack));
        EXPECT_TRUE(near(canvas.pixel(midX, top), kWhite));
        EXPECT_TRUE(near(canvas.pixel(midX, top - 1), kBlack));
        EXPECT_TRUE(near(canvas.pixel(midX, bottom - 1), kWhite));
        EXPECT_TRUE(near(canvas.pixel(midX, bottom), kBlack));
    }
}

TEST_F(SdlRendererTest, AnEmptyOrOffScreenClipShowsNothingRatherThanEverything) {
    paintSolid("big.png", 600, 900, kWhite);
    // One clip has no width, one has no height, one lies right of the 640 point wide screen and
    // one lies below it. An empty intersection must not be mistaken for having no clip.
    for (Rect clip : {Rect(100, 200, 0, 100), Rect(100, 200, 50, 0), Rect(700, 200, 50, 50),
                      Rect(100, -300, 50, 100)}) {
        auto scene = Scene::create();
        auto* window = scene->addChild(Node::create());
        window->setClipRect(clip);
        window->addChild(Sprite::create("big.png"))->setPosition(320, 480);
        SoftwareCanvas canvas;
        canvas.render(drawListOf(*scene));
        // All three points lie on the sprite, so each would be white if the clip were dropped. The
        // first is at the corner that the two empty clips start from.
        for (auto [x, y] : {std::pair{100, 760}, {320, 480}, {30, 40}})
            EXPECT_TRUE(near(canvas.pixel(x, y), kBlack)) << x << ", " << y;
    }
}

// Expected values follow from source alpha = texel alpha * opacity / 255. Half red over blue keeps
// 127/255 of the blue, giving (128, 0, 127), and a texel alpha of 128 at opacity 128 gives about
// 64. Additive blending keeps all of what is below and saturates: 200 + 100 stops at 255, while at
// half opacity 200 adds only about 100.
TEST_F(SdlRendererTest, OpacityTintAndBlendingMixWithWhatIsBelow) {
    struct Case {
        const char* name;
        Color4B texel;
        Color3B tint;
        uint8_t opacity;
        BlendMode blend;
        Color4B below;  // a full-screen colour layer (an untextured quad)
        Color4B expected;
    } cases[] = {
        {"tint", kWhite, {255, 128, 0}, 255, BlendMode::Alpha, kBlack, {255, 128, 0, 255}},
        {"half opacity",
         kWhite,
         {255, 255, 255},
         128,
         BlendMode::Alpha,
         kBlack,
         {128, 128, 128, 255}},
        {"tinted, half over blue",
         kWhite,
         {255, 0, 0},
         128,
         BlendMode::Alpha,
         kBlue,
         {128, 0, 127, 255}},
        {"texel alpha times opacity",
         {255, 255, 255, 128},
         {255, 255, 255},
         128,
         BlendMode::Alpha,
         kBlack,
         {64, 64, 64, 255}},
        {"additive",
         {200, 0, 0, 255},
         {255, 255, 255},
         255,
         BlendMode::Additive,
         {100, 100, 0, 255},
         {255, 100, 0, 255}},
        {"additive, half",
         {200, 0, 0, 255},
         {255, 255, 255},
         128,
         BlendMode::Additive,
         {0, 100, 0, 255},
         {100, 100, 0, 255}},
        {"clear", kWhite, {255, 255, 255}, 0, BlendMode::Alpha, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paintSolid("top.png", 20, 20, c.texel);
        // Each round repaints the same file name, so the cache is emptied to keep the previous
        // case's texel from being used again.
        clearImageCache();
        auto scene = Scene::create();
        // Added before the sprite at the same z, so it is drawn first and becomes the background
        // to blend with.
        scene->addChild(LayerColor::create(c.below));
        auto* s = scene->addChild(Sprite::create("top.png"));
        s->setPosition(320, 480);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        s->setBlendMode(c.blend);
        Color4B got = renderAndRead(*scene, 320, 480);
        EXPECT_TRUE(near(got, c.expected)) << show(got);
    }
}

// Both squares cover the same 40 x 40 points, so the centre pixel shows whichever was drawn last.
TEST_F(SdlRendererTest, LaterAndHigherDrawOnTopNegativeZBelowTheParent) {
    paintSolid("red.png", 40, 40, kRed);
    paintSolid("green.png", 40, 40, kGreen);
    struct Case {
        const char* name;
        int redZ, greenZ;
        bool greenIsChildOfRed;
        Color4B expected;
    } cases[] = {
        {"equal z: the later one", 0, 0, false, kGreen},
        {"higher z though earlier", 1, 0, false, kRed},
        {"negative z child under its parent", 0, -1, true, kRed},
        {"child at z 0 over its parent", 0, 0, true, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = Scene::create();
        auto* red = scene->addChild(Sprite::create("red.png"), c.redZ);
        red->setPosition(320, 480);
        Node* greenParent = c.greenIsChildOfRed ? static_cast<Node*>(red) : scene.get();
        auto* green = greenParent->addChild(Sprite::create("green.png"), c.greenZ);
        // A child's position counts from its parent's lower left corner, so (20, 20) is the middle
        // of the 40 point parent and the same screen point as (320, 480).
        green->setPosition(c.greenIsChildOfRed ? Vec2(20, 20) : Vec2(320, 480));
        Color4B got = renderAndRead(*scene, 320, 480);
        EXPECT_TRUE(near(got, c.expected)) << show(got);
    }
}

// The design space is stretched to the whole target, x and y apart: corners stay corners.
TEST_F(SdlRendererTest, ExactFitPutsCornerSpritesInTheCornersAtOtherAspectRatios) {
    paintSolid("corner.png", 64, 64, kWhite);
    paintSolid("dot.png", 8, 8, kBlue);
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"2:3 small", 320, 480},
                 {"2:3 large", 1000, 1500},
                 {"9:16", 540, 960},
                 {"9:16 phone", 720, 1280},
                 {"landscape", 960, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = Scene::create();
        auto* low = scene->addChild(Sprite::create("corner.png"));
        // With the anchor in its own corner, each sprite touches the corner of the design space
        // exactly, with no half-size offset to allow for.
        low->setAnchorPoint({0, 0});
        low->setPosition(0, 0);
        // Both corners share one white texture; the tint alone makes them red and green, so
        // swapped corners would be noticed.
        low->setColor({255, 0, 0});
        auto* high = scene->addChild(Sprite::create("corner.png"));
        high->setAnchorPoint({1, 1});
        high->setPosition(640, 960);
        high->setColor({0, 255, 0});
        scene->addChild(Sprite::create("dot.png"))->setPosition(320, 480);
        SoftwareCanvas canvas(c.width, c.height);
        canvas.render(drawListOf(*scene));
        const int w = c.width, h = c.height;
        // The corner's size in pixels, cut to whole numbers: at 720 x 1280 it is 72 by 85, from
        // 85.33. The checks below stay a pixel or two off the computed edge to allow for that
        // fraction. At 960 x 640 a uniform scale would leave bars at the sides, and the checks at
        // columns 0 and w - 1 would fail.
        const int cw = static_cast<int>(64.0f * w / 640), ch = static_cast<int>(64.0f * h / 960);
        EXPECT_TRUE(near(canvas.pixel(0, h - 1), kRed));
        EXPECT_TRUE(near(canvas.pixel(cw - 2, h - ch + 1), kRed));
        EXPECT_TRUE(near(canvas.pixel(cw + 2, h - 1), kBlack));
        EXPECT_TRUE(near(canvas.pixel(0, h - ch - 2), kBlack));
        EXPECT_TRUE(near(canvas.pixel(w - 1, 0), kGreen));
        EXPECT_TRUE(near(canvas.pixel(w - cw + 1, ch - 2), kGreen));
        EXPECT_TRUE(near(canvas.pixel(w - cw - 2, 0), kBlack));
        EXPECT_TRUE(near(canvas.pixel(w / 2, h / 2), kBlue));
    }
}

// In the texture this region borders on red to its left and white below it. Neither may bleed in,
// although the frame is enlarged ten times.
TEST_F(SdlRendererTest, SheetFramesShowOnlyTheirRegionOfTheTexture) {
    paintQuadrants("sheet.png");
    DrawList list;
    // The green top-right region (texture pixels 10..20 x 0..10), drawn 100 points wide.
    appendQuad(list, Affine(), Rect(100, 100, 100, 100), internTexture("sheet.png"),
               Rect(10, 0, 10, 10), false, false, false, kWhite, 0, BlendMode::Alpha);
    SoftwareCanvas canvas;
    canvas.render(list);
    // The quad fills columns 100..199 and rows 760..859. The first and last points lie within
    // three pixels of its edges, where blending with a neighbouring colour would exceed the
    // tolerance; the middle one is its centre.
    for (auto [x, y] : {std::pair{101, 859}, {150, 810}, {198, 762}})
        EXPECT_TRUE(near(canvas.pixel(x, y), kGreen)) << x << ", " << y;
}

// Sheets may store a frame turned a quarter clockwise; on screen it stands upright again.
TEST_F(SdlRendererTest, RotatedSheetFramesStandUpright) {
    // A 10 x 20 frame, red above blue, stored turned: its top (red) runs down the right side.
    paint("turned.png", 20, 10, [](int x, int) { return x >= 10 ? kRed : kBlue; });
    DrawList list;
    // The source rectangle gives the frame's upright size, 10 x 20, although it occupies 20 x 10
    // in the file; the first flag after it says that it is stored turned.
    appendQuad(list, Affine(), Rect(100, 100, 50, 100), internTexture("turned.png"),
               Rect(0, 0, 10, 20), true, false, false, kWhite, 0, BlendMode::Alpha);
    SoftwareCanvas canvas;
    canvas.render(list);
    // Design y 100..200 is pixel rows 760..860; the red half is the upper one.
    EXPECT_TRUE(near(canvas.pixel(110, 770), kRed)) << show(canvas.pixel(110, 770));
    // Each half is sampled left and right. A frame left lying would split its colours side by
    // side, and one turned the wrong way would put blue on top.
    EXPECT_TRUE(near(canvas.pixel(140, 770), kRed)) << show(canvas.pixel(140, 770));
    EXPECT_TRUE(near(canvas.pixel(110, 850), kBlue)) << show(canvas.pixel(110, 850));
    EXPECT_TRUE(near(canvas.pixel(140, 850), kBlue)) << show(canvas.pixel(140, 850));
}

// The broken file's bytes contain NULs, so their length of 33 is passed explicitly; otherwise the
// string would end at the first NUL and the header would be cut off.
TEST_F(SdlRendererTest, MissingOrBrokenTexturesWarnOnceAndDrawNothing) {
    // A sound PNG header, then nothing: the image size reads, the pixels do not decode.
    writeBytes("broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x14\0\0\0\x14"
                                         "\x08\x06\0\0\0\0\0\0\0",
                                         33));
    paintSolid("fine.png", 20, 20, kRed);
    DrawList list;
    // All three quads cover the same place with the good one last, so a red centre shows that
    // drawing went on after both failures.
    for (const char* path : {"nowhere/missing.png", "broken.png", "fine.png"})
        appendQuad(list, Affine(), Rect(310, 470, 20, 20), internTexture(path), Rect(0, 0, 20, 20),
                   false, false, false, kWhite, 0, BlendMode::Alpha);
    SoftwareCanvas canvas;
    canvas.render(list);
    // The second frame meets the same two failures again; the counts below must stay at 1 and not
    // grow with each frame.
    canvas.render(list);
    EXPECT_EQ(warningsContaining("nowhere/missing.png"), 1);
    EXPECT_EQ(warningsContaining("broken.png"), 1);
    EXPECT_TRUE(near(canvas.pixel(320, 480), kRed)) << "the good quad above still draws";
}

// One draw list serves all the frames, so a change of colour can come only from the texture behind
// the name and not from the scene.
TEST_F(SdlRendererTest, ReloadTexturesPicksUpTheFileAgain) {
    paintSolid("swap.png", 20, 20, kRed);
    auto scene = Scene::create();
    scene->addChild(Sprite::create("swap.png"))->setPosition(320, 480);
    DrawList list = drawListOf(*scene);
    SoftwareCanvas canvas;
    canvas.render(list);
    EXPECT_TRUE(near(canvas.pixel(320, 480), kRed));
    paintSolid("swap.png", 20, 20, kGreen);
    canvas.render(list);
    EXPECT_TRUE(near(canvas.pixel(320, 480), kRed)) << "textures stay cached between frames";
    // The image cache is not cleared by the test here: this call alone must be enough to bring in
    // the repainted file.
    canvas.renderer()->reloadTextures();
    canvas.render(list);
    EXPECT_TRUE(near(canvas.pixel(320, 480), kGreen));
}

TEST_F(SdlRendererTest, FadeOverlayDarkensTheWholeFrame) {
    // Black at the fade's alpha lies over white, so what remains is 255 - fade: 128 leaves 127.
    // The pair type is spelled out for the first entry so that the later braces convert to it.
    for (auto [fade, expected] : {std::pair<uint8_t, uint8_t>{0, 255}, {128, 127}, {255, 0}}) {
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(kWhite));
        DrawList list = drawListOf(*scene);
        // Set on the finished list, because the fade belongs to the frame and not to a node in the
        // scene.
        list.fade = fade;
        SoftwareCanvas canvas;
        canvas.render(list);
        // Opposite corners and the centre, so an overlay that misses the first or last row or
        // column is caught.
        for (auto [x, y] : {std::pair{0, 0}, {639, 959}, {320, 480}})
            EXPECT_TRUE(near(canvas.pixel(x, y), {expected, expected, expected, 255}))
                << int(fade) << ": " << show(canvas.pixel(x, y));
    }
}

// Quads may share a call only while texture, clip and blend mode all stay the same. In the
// interleaved case the two quads of a.png may not be joined: that would move one of them past
// b.png and change what lies on top. So three quads need three calls.
TEST_F(SdlRendererTest, ConsecutiveQuadsOfOneTextureGoInOneCall) {
    paintSolid("a.png", 4, 4, kRed);
    paintSolid("b.png", 4, 4, kGreen);
    // All quads have the same place and size, leaving texture, clip and blend mode as the only
    // differences between neighbours.
    auto quad = [](DrawList& list, const char* path, uint16_t clip, BlendMode blend) {
        appendQuad(list, Affine(), Rect(0, 0, 4, 4), internTexture(path), Rect(0, 0, 4, 4), false,
                   false, false, kWhite, clip, blend);
    };
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, uint16_t, BlendMode>> quads;
        int batches;
    } cases[] = {
        {"same texture",
         {{"a.png", 0, BlendMode::Alpha},
          {"a.png", 0, BlendMode::Alpha},
          {"a.png", 0, BlendMode::Alpha}},
         1},
        {"interleaved",
         {{"a.png", 0, BlendMode::Alpha},
          {"b.png", 0, BlendMode::Alpha},
          {"a.png", 0, BlendMode::Alpha}},
         3},
        {"clip changes", {{"a.png", 0, BlendMode::Alpha}, {"a.png", 1, BlendMode::Alpha}}, 2},
        {"blend changes", {{"a.png", 0, BlendMode::Alpha}, {"a.png", 0, BlendMode::Additive}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        // Pushed in every case, so the list has a rectangle when a quad names clip 1.
        list.clips.push_back(Rect(0, 0, 100, 100));
        for (auto [path, clip, blend] : c.quads) quad(list, path, clip, blend);
        SoftwareCanvas canvas;
        canvas.render(list);
        // The count is that of the latest render call, so it is read after a single frame on a new
        // canvas.
        EXPECT_EQ(canvas.renderer()->lastBatchCount(), c.batches);
    }
}

TEST_F(SdlRendererTest, RenderToPngWritesTheFrameAsTheCanvasDrawsIt) {
    paintQuadrants("quad.png");
    auto scene = Scene::create();
    auto* s = scene->addChild(Sprite::create("quad.png"));
    s->setPosition(100, 800);
    // A turn of 30 degrees gives slanted edges, where a different way of sampling or rounding
    // would show in some pixels.
    s->setRotation(30);
    s->setScale(4);
    DrawList list = drawListOf(*scene);
    std::filesystem::path file = root() / "frame.png";
    std::string error;
    ASSERT_TRUE(sdl::renderToPng(list, file, &error)) << error;
    auto written = sdl::readPng(file, &error);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(written->width, 640);
    EXPECT_EQ(written->height, 960);
    SoftwareCanvas canvas;
    canvas.render(list);
    auto diff = sdl::compareImages(*written, canvas.image(), 0);
    EXPECT_TRUE(diff.sameSize);
    // Not one channel may differ, unlike the tolerance of near: file and canvas must come from the
    // same drawing, and PNG loses nothing.
    EXPECT_EQ(diff.maxChannel, 0);

    // The folder is not created on demand; the call fails, and its message has to name the path so
    // that the user can find the mistake.
    EXPECT_FALSE(sdl::renderToPng(list, root() / "no such folder" / "frame.png", &error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace tdm::testing

namespace tdm::testing {
namespace {

// Text and particles are quads like any other, but on textures named inside other files (a
// font's page, a particle file's image): they must find them and draw there, and only there.
TEST(SdlRendererPack, LabelsAndParticlesDrawInsideTheirOwnBox) {
    // Uses the default asset folder and not a painted one, since the font and the particle file
    // have to lead to their own images. That is why this is a plain TEST without the pixel
    // fixture.
    headless::Driver driver({.assets = TANDRIMO_DEFAULT_ASSETS});
    auto scene = Scene::create();
    auto* label = scene->addChild(Label::createWithBMFont("tools/scorefont.fnt", "88"));
    label->setPosition(160, 800);
    auto* burst = scene->addChild(ParticleSystem::create("rainbow magicals.plist"));
    burst->setPosition(480, 300);
    driver.bootScene(scene);
    // Particles appear over time, so the scene has to run before there is something to draw. The
    // count is asserted next, so an empty burst fails there and not as a puzzling dark box.
    driver.step(20);
    ASSERT_GT(burst->particleCount(), 0u);

    sdl::SoftwareCanvas canvas;
    canvas.render(Director::instance().buildDrawList());
    // Checked after rendering, so that warnings about textures that could not be loaded while
    // drawing would be included.
    EXPECT_TRUE(driver.events().warnings().empty());
    auto litIn = [&](Rect design) {
        int lit = 0;
        // Turns design heights into rows: the box with y 500..960 becomes rows 0..459. Pixels
        // within 8 of black do not count as lit, so faint traces are ignored.
        for (int y = static_cast<int>(960 - design.maxY()); y < 960 - design.minY(); ++y)
            for (int x = static_cast<int>(design.minX()); x < design.maxX(); ++x)
                lit += !near(canvas.pixel(x, y), kBlack, 8);
        return lit;
    };
    Rect text = label->worldBoundingBox();
    // Glyphs leave much of their box empty, so a tenth of its area is enough to prove that text
    // was drawn.
    EXPECT_GT(litIn(text), static_cast<int>(text.size.width * text.size.height / 10));
    // The box is 200 points wide and high around the burst at (480, 300). Where the particles fly
    // may vary, so the demand is low: 50 of 40000 pixels.
    EXPECT_GT(litIn(Rect(380, 200, 200, 200)), 50);
    // Nothing anywhere else: the top right quarter of the screen stays dark.
    EXPECT_EQ(litIn(Rect(330, 500, 310, 460)), 0);
}

}  // namespace
}  // namespace tdm::testing
