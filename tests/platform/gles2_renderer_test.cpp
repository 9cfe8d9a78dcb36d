// The OpenGL ES renderer on its own: what it does when things go wrong (a shader that does not
// build, a texture that does not decode, a context that is lost), how it batches, and how it
// lets go of textures as scenes change. Its pictures are compared with the software
// renderer's in gles2_parity_test.cpp.
#include "platform/gles2/gles2_renderer.h"

#include <memory>

#include "engine/core/sprite.h"
#include "tests/platform/gles2_fixture.h"
#include "tests/platform/pixel_fixture.h"

namespace tdm::testing {
namespace {

class Gles2RendererTest : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        gl_ = std::make_unique<EglContext>(64, 96);
    }
    void TearDown() override {
        gl_.reset();
        PixelTest::TearDown();
    }
    // A quad of `path` over the 64 x 96 surface's (x, y) pixel, 20 x 20 design points.
    static void add(DrawList& list, const char* path, float x, float y, uint16_t clip = 0) {
        appendQuad(list, Affine(), Rect(x, y, 20, 20), internTexture(path), Rect(0, 0, 20, 20),
                   false, false, false, kWhite, clip, BlendMode::Alpha);
    }
    Color4B pixel(int x, int y) const {
        std::vector<uint8_t> rgba = gl_->readPixels();
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * gl_->width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Design point (x, y) on the 64 x 96 surface: a tenth of the design space.
    Color4B at(float x, float y) const {
        return pixel(static_cast<int>(x / 10), static_cast<int>((960 - y) / 10));
    }

    std::unique_ptr<EglContext> gl_;
};

TEST_F(Gles2RendererTest, AShaderThatDoesNotCompileWarnsOnceAndTheFrameGoesOnBlack) {
    requireContext(*gl_);
    paintSolid("red.png", 20, 20, kRed);
    gles2::ShaderSources broken = gles2::defaultShaderSources();
    broken.fragment = "void main() { gl_FragColor = not_a_thing; }";
    gles2::Gles2Renderer renderer(gl_->width(), gl_->height(), broken);
    DrawList list;
    appendQuad(list, Affine(), Rect(0, 0, 640, 960), internTexture("red.png"), Rect(0, 0, 20, 20),
               false, false, false, kWhite, 0, BlendMode::Alpha);
    renderer.render(list);
    renderer.render(list);
    EXPECT_FALSE(renderer.ready());
    EXPECT_EQ(warningsContaining("fragment shader does not compile"), 1);
    EXPECT_EQ(pixel(32, 48), kBlack);
}

TEST_F(Gles2RendererTest, ATextureThatDoesNotDecodeWarnsOnceAndTheOthersStillDraw) {
    requireContext(*gl_);
    writeBytes("broken.png", "\x89PNG\r\n\x1a\nnot really");
    paintSolid("fine.png", 20, 20, kGreen);
    gles2::Gles2Renderer renderer(gl_->width(), gl_->height());
    DrawList list;
    add(list, "broken.png", 100, 100);
    add(list, "nowhere.png", 100, 100);
    add(list, "fine.png", 300, 500);
    renderer.render(list);
    renderer.render(list);
    EXPECT_EQ(warningsContaining("cannot decode texture broken.png"), 1);
    EXPECT_EQ(warningsContaining("missing texture: nowhere.png"), 1);
    EXPECT_EQ(at(310, 510), kGreen);
    EXPECT_EQ(at(110, 110), kBlack);
}

TEST_F(Gles2RendererTest, AfterTheContextIsLostAndANewOneMadeThePicturesComeBack) {
    requireContext(*gl_);
    paintSolid("red.png", 20, 20, kRed);
    gles2::Gles2Renderer renderer(gl_->width(), gl_->height());
    DrawList list;
    add(list, "red.png", 300, 500);
    renderer.render(list);
    ASSERT_EQ(at(310, 510), kRed);

    gl_.reset();  // the old context and every name in it are gone
    renderer.reloadTextures();
    gl_ = std::make_unique<EglContext>(64, 96);
    requireContext(*gl_);
    renderer.render(list);
    EXPECT_TRUE(renderer.ready());
    EXPECT_EQ(at(310, 510), kRed);
    EXPECT_EQ(renderer.loadedTextureCount(), 1u);
}

TEST_F(Gles2RendererTest, QuadsGoOutTogetherUntilTextureBlendOrClipChanges) {
    requireContext(*gl_);
    paintSolid("a.png", 20, 20, kRed);
    paintSolid("b.png", 20, 20, kBlue);
    gles2::Gles2Renderer renderer(gl_->width(), gl_->height());
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, uint16_t>> quads;  // texture, clip
        int drawCalls;
    };
    const Case cases[] = {
        {"one texture", {{"a.png", 0}, {"a.png", 0}, {"a.png", 0}}, 1},
        {"texture changes and back", {{"a.png", 0}, {"b.png", 0}, {"a.png", 0}}, 3},
        {"clip changes", {{"a.png", 0}, {"a.png", 1}, {"a.png", 1}}, 2},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.clips.push_back(Rect(0, 0, 640, 480));
        float x = 0;
        for (const auto& [path, clip] : c.quads) add(list, path, x += 30, 100, clip);
        renderer.render(list);
        EXPECT_EQ(renderer.lastDrawCalls(), c.drawCalls) << c.what;
    }
    DrawList faded;
    add(faded, "a.png", 0, 0);
    faded.fade = 128;
    renderer.render(faded);
    EXPECT_EQ(renderer.lastDrawCalls(), 2) << "the fade is a quad of its own";
    EXPECT_EQ(at(10, 10), (Color4B{127, 0, 0, 255}));
}

TEST_F(Gles2RendererTest, ATextureTheLastSceneNeverDrewGoesWhenTheNextSceneStarts) {
    requireContext(*gl_);
    paintSolid("title.png", 20, 20, kRed);
    paintSolid("shared.png", 20, 20, kGreen);
    gles2::Gles2Renderer renderer(gl_->width(), gl_->height());
    auto frame = [&](uint64_t scene, std::initializer_list<const char*> paths) {
        DrawList list;
        list.scene = scene;
        for (const char* p : paths) add(list, p, 300, 500);
        renderer.render(list);
    };
    frame(1, {"title.png", "shared.png"});
    frame(2, {"shared.png"});  // the title's picture was drawn in scene 1: kept for now
    EXPECT_EQ(renderer.loadedTextureCount(), 2u);
    frame(2, {"shared.png"});
    frame(3, {"shared.png"});  // scene 2 never drew it: gone
    EXPECT_EQ(renderer.loadedTextureCount(), 1u);
    frame(4, {"title.png"});  // and it comes back when wanted
    EXPECT_EQ(at(310, 510), kRed);
}

}  // namespace
}  // namespace tdm::testing
