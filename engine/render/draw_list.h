// What a frame draws: a flat list of textured quads in design points, in drawing order, with
// the clip rectangles they are cut by and the fade overlay. Backends turn it into pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace tdm {

// Textures are named by asset path and referred to by a small id; 0 is "no texture" (a solid
// colour quad).
using TextureId = uint16_t;
TextureId internTexture(std::string_view path);
// A texture every backend makes itself rather than loading: the soft round dot particles
// are drawn with when their file names no image. Its name cannot be an asset path.
inline constexpr std::string_view kParticleDotTexture = "<particle dot>";
inline constexpr float kParticleDotSize = 32;
const std::string& texturePath(TextureId id);
size_t textureCount();

// The particle dot's pixels, RGBA rows top to bottom: white, fully opaque in the middle and
// fading to nothing at the rim, tinted per particle. Made here once so every backend draws
// the same dot.
std::vector<uint8_t> particleDotPixels();

enum class BlendMode : uint8_t { Alpha, Additive };

struct Vertex {
    float x = 0, y = 0;  // design points, origin bottom-left
    float u = 0, v = 0;  // texture pixels, origin top-left
};

struct DrawQuad {
    // Corners: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right (of the node's content).
    Vertex v[4];
    Color4B color;  // tint and opacity
    TextureId texture = 0;
    uint16_t clip = 0;  // index into DrawList::clips; 0 = not clipped
    BlendMode blend = BlendMode::Alpha;
};

struct DrawList {
    std::vector<DrawQuad> quads;
    std::vector<Rect> clips{Rect()};  // clips[0] is unused: "no clip"
    uint8_t fade = 0;                 // opacity of the black overlay of a fade transition
    // Counts the scenes started so far (the director sets it; 0 for a list made by hand). A
    // renderer that sees it change lets go of the textures the last scene never drew.
    uint64_t scene = 0;

    void clear() {
        quads.clear();
        clips.resize(1);
        fade = 0;
    }
};

// A rectangle of surface pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};
// A clip rectangle in design points on a `width` x `height` surface (exact fit), its edges
// rounded to the nearest pixel as quad corners are, so a clip meets the sprites it cuts
// exactly; cut to the surface. Every backend cuts with this, so their pictures match.
PixelRect clipToPixels(const Rect& design, int width, int height);

// Where a quad's corners land on a `width` x `height` surface: rounded to whole pixels (origin
// top-left), as every backend places them, so a sprite on a half pixel does not smear and the
// backends' pictures match pixel for pixel.
void cornersOnSurface(const DrawQuad& q, int width, int height, float x[4], float y[4]);
// Whether a quad lands as an upright rectangle showing its texture upright or mirrored (not
// quarter-turned). Only those does the software renderer smooth, as scaled copies; a turned
// sprite it maps texel by texel.
bool landsUpright(const DrawQuad& q, int width, int height);

// Whether a quad can show anything: not faded out, and not cut away whole by a clip that is
// off the surface or empty (such a clip hides its quads rather than showing them uncut).
bool quadShows(const DrawList& list, const DrawQuad& q, int width, int height);

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const DrawList& list) = 0;
    // The host lost its drawing context: textures must be loaded again before the next frame.
    virtual void reloadTextures() {}
};

// Keeps memory following the scene on screen rather than everything played since the start: a
// texture no quad has used since the last scene change goes when the next scene starts.
// A renderer marks what each frame draws with used() and lets stale textures go when
// startFrame() reports them.
class TextureLifetime {
public:
    void used(TextureId id) {
        if (id >= lastScene_.size()) lastScene_.resize(id + 1u, kNever);
        lastScene_[id] = scene_;
    }
    // Calls release(id) for every texture that was not drawn during the scene now ending,
    // when `scene` is not the scene of the frame before.
    template <class Release>
    void startFrame(uint64_t scene, Release&& release) {
        if (scene == scene_) return;
        for (size_t id = 0; id < lastScene_.size(); ++id)
            if (lastScene_[id] != kNever && lastScene_[id] != scene_) {
                release(static_cast<TextureId>(id));
                lastScene_[id] = kNever;
            }
        scene_ = scene;
    }
    void forget() { lastScene_.clear(); }

private:
    static constexpr uint64_t kNever = ~uint64_t{0};
    uint64_t scene_ = 0;
    std::vector<uint64_t> lastScene_;  // by TextureId: the scene it was last drawn in
};

}  // namespace tdm
