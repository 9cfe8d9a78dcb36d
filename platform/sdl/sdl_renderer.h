// Draws the engine's draw list with an SDL_Renderer: the desktop window's (GPU or software)
// and the off-screen canvas of screenshots share this one backend, so what a test's PNG shows
// is what the window shows.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace tdm::sdl {

class SdlRenderer : public Renderer {
public:
    // `target` is not owned and must outlive this renderer. `smoothScaling` filters textures
    // that are drawn larger or smaller than their pixels, as the phone does; off, each pixel
    // shows its nearest texel. The window and screenshots both filter, so they match.
    explicit SdlRenderer(SDL_Renderer* target, bool smoothScaling = true);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to black and draws the whole frame, stretching the 640 x 960 design space to the
    // target's full output size (exact fit). Does not present.
    void render(const DrawList& list) override;
    // Drops every texture; each is loaded again the next time a quad needs it. Textures the
    // last scene never drew go by themselves when the next scene starts.
    void reloadTextures() override;

    SDL_Renderer* target() const { return target_; }
    // How many SDL_RenderGeometry calls the last frame took (consecutive quads that share
    // texture, blending and clip go in one).
    int lastBatchCount() const { return batches_; }
    size_t loadedTextureCount() const;

private:
    struct Texture {
        SDL_Texture* handle = nullptr;
        float width = 0, height = 0;
        bool tried = false;  // a failed load is not retried every frame
    };
    const Texture& texture(TextureId id);
    void makeParticleDot(Texture& t);
    void release(TextureId id);
    void flush(TextureId texture, BlendMode blend, uint16_t clip, const DrawList& list);
    bool clipToPixels(const Rect& design, int out[4]) const;

    SDL_Renderer* target_;
    bool smooth_;
    bool software_ = false;          // SDL's own software renderer, with its quirks
    std::vector<Texture> textures_;  // by TextureId
    TextureLifetime lifetime_;
    // Reused from frame to frame so a steady frame does not allocate.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    float scaleX_ = 1, scaleY_ = 1;
    int outWidth_ = 0, outHeight_ = 0;
    int batches_ = 0;
};

}  // namespace tdm::sdl
