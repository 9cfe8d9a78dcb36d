// Draws the engine's draw list with OpenGL ES 2.0: the phone's renderer, also the desktop
// window's. One shader program; consecutive quads that share texture, blending and clip go out
// as one draw call from one vertex and one index buffer kept from frame to frame; clips are
// the scissor rectangle; textures are PNG files decoded without SDL and uploaded once.
//
// It draws into whatever framebuffer the host has bound (framebuffer 0 on a phone), in the
// context current on the calling thread, and needs nothing else of the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"

namespace tdm::gles2 {

// The program's sources. Tests hand in broken ones to see the renderer survive them.
struct ShaderSources {
    std::string_view vertex;
    std::string_view fragment;
};
ShaderSources defaultShaderSources();

class Gles2Renderer : public Renderer {
public:
    // Makes nothing yet: GL objects are made on the first frame, in the context current then.
    explicit Gles2Renderer(int surfaceWidth = 640, int surfaceHeight = 960,
                           ShaderSources shaders = defaultShaderSources());
    // Deletes its GL objects, so the context they were made in must be current (or already
    // gone and reloadTextures() called since).
    ~Gles2Renderer() override;
    Gles2Renderer(const Gles2Renderer&) = delete;
    Gles2Renderer& operator=(const Gles2Renderer&) = delete;

    // The drawing surface in pixels: the viewport, and what design points and clips map to
    // (exact fit: 640 x 960 points stretched to the whole surface).
    void setSurfaceSize(int width, int height);
    int surfaceWidth() const { return width_; }
    int surfaceHeight() const { return height_; }

    // Clears to black and draws the whole frame. Does not swap buffers.
    void render(const DrawList& list) override;
    // The context is gone (a phone came back from the background with a new one): every GL
    // name is forgotten without being deleted, the program and buffers are made again on the
    // next frame, and each texture comes back when a quad next needs it.
    void reloadTextures() override;

    // Whether the program compiled and linked (false also before the first frame).
    bool ready() const { return program_ != 0; }
    int lastDrawCalls() const { return drawCalls_; }
    size_t loadedTextureCount() const;
    // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)": the version and renderer of the current
    // context.
    static std::string describeContext();

private:
    struct Texture {
        unsigned name = 0;
        float width = 0, height = 0;
        bool tried = false;  // a failed load is not retried every frame
        bool smooth = true;  // its filter now
    };
    struct GlVertex {
        float x, y;  // design points
        float u, v;  // 0-1 across the texture
        uint8_t color[4];
    };
    struct Batch {
        TextureId texture;
        BlendMode blend;
        uint16_t clip;
        bool smooth;
        uint32_t firstQuad, quads;
    };

    bool makeGlObjects();
    unsigned compileProgram();
    const Texture& texture(TextureId id);
    bool upload(Texture& t, const uint8_t* rgba, int width, int height, const std::string& path);
    void release(TextureId id);
    bool clipToPixels(const Rect& design, int out[4]) const;
    void appendQuad(const Vertex (&corners)[4], Color4B color, float texW, float texH);
    void addToBatch(TextureId texture, BlendMode blend, uint16_t clip, bool smooth);
    void uploadVertices();
    void draw(const Batch& b, const DrawList& list);

    ShaderSources shaders_;
    int width_, height_;
    float scaleX_ = 1, scaleY_ = 1;

    bool madeObjects_ = false;  // tried in this context (a failure is not retried every frame)
    unsigned program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    int projection_ = -1, surface_ = -1, sampler_ = -1;
    int position_ = -1, uv_ = -1, color_ = -1;
    size_t vertexCapacity_ = 0;  // in vertices, of the GL buffer
    size_t indexQuads_ = 0;      // quads the index buffer covers

    std::vector<Texture> textures_;  // by TextureId
    TextureLifetime lifetime_;
    // Reused from frame to frame so a steady frame does not allocate.
    std::vector<GlVertex> vertices_;
    std::vector<Batch> batches_;
    int drawCalls_ = 0;
};

}  // namespace tdm::gles2
