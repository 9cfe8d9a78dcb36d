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

    void clear() {
        quads.clear();
        clips.resize(1);
        fade = 0;
    }
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const DrawList& list) = 0;
    // The host lost its drawing context: textures must be loaded again before the next frame.
    virtual void reloadTextures() {}
};

}  // namespace tdm
