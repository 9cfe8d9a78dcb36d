/*
 * Draws a list of quads with SDL, gathering neighbours that share texture, blending and clip into
 * one call. render clears the target, collects corners in vertices_ and indices_, and has flush
 * send them off when one of those three changes and once more at the end; a fade to black then
 * goes over the whole picture. The order of the quads is kept, so later ones cover earlier ones.
 * Textures are loaded at their first use into a table indexed by id, and lifetime_ gets to release
 * some at the start of a frame.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/resources/assets.h"

namespace tdm::sdl {
namespace {

constexpr float kDesignWidth = Director::kDesignSize.width;
constexpr float kDesignHeight = Director::kDesignSize.height;

SDL_BlendMode sdlBlend(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target, bool smoothScaling)
    : target_(target), smooth_(smoothScaling) {
    SDL_RendererInfo info;
    // info is filled in only when the call succeeds; if it fails, the target counts as not
    // software.
    software_ = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
    reloadTextures();
}

void SdlRenderer::reloadTextures() {
    for (Texture& t : textures_)
        if (t.handle) SDL_DestroyTexture(t.handle);
    textures_.clear();
    lifetime_.forget();
}

void SdlRenderer::release(TextureId id) {
    // The table grows only as textures are asked for and is emptied by reloadTextures, so an id
    // may lie past its end.
    if (id >= textures_.size()) return;
    Texture& t = textures_[id];
    if (t.handle) SDL_DestroyTexture(t.handle);
    // The slot stays, because its index is the id. Clearing tried along with the handle lets the
    // next quad load the texture again.
    t = Texture();
}

size_t SdlRenderer::loadedTextureCount() const {
    return static_cast<size_t>(std::count_if(textures_.begin(), textures_.end(),
                                             [](const Texture& t) { return t.handle != nullptr; }));
}

// The reference holds only until the next call, as growing the table may move its entries.
const SdlRenderer::Texture& SdlRenderer::texture(TextureId id) {
    if (id >= textures_.size()) textures_.resize(id + 1u);
    Texture& t = textures_[id];
    if (t.tried) return t;
    // Set before the load, so that each early return below leaves a null handle that is not tried
    // again; render skips the quads of such a texture.
    t.tried = true;
    const std::string& path = texturePath(id);
    if (path == kParticleDotTexture) {
        makeParticleDot(t);
        return t;
    }
    assets::ReadResult file = assets::read(path);
    if (!file.ok()) {
        bool missing =
            file.status == assets::Status::Missing || file.status == assets::Status::Outside;
        log::warnOnce("texture:" + path, missing ? "missing texture: " + path
                                                 : "bad texture " + path + ": " + file.why);
        return t;
    }
    // SDL reads straight from file.bytes, which outlives the decoding. The 1 closes the stream,
    // whether or not the image decodes.
    SDL_Surface* pixels =
        IMG_Load_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1);
    if (!pixels) {
        log::warnOnce("texture:" + path,
                      "cannot decode texture " + path + ": " + std::string(IMG_GetError()));
        return t;
    }
    t.handle = SDL_CreateTextureFromSurface(target_, pixels);
    // Kept because quads give their texture corners in texels, and render divides by this size.
    t.width = static_cast<float>(pixels->w);
    t.height = static_cast<float>(pixels->h);
    SDL_FreeSurface(pixels);
    if (!t.handle) {
        log::warnOnce("texture:" + path,
                      "cannot load texture " + path + ": " + std::string(SDL_GetError()));
        return t;
    }
    SDL_SetTextureScaleMode(t.handle, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

void SdlRenderer::makeParticleDot(Texture& t) {
    const int size = static_cast<int>(kParticleDotSize);
    std::vector<uint8_t> rgba = particleDotPixels();
    // The surface borrows rgba, which therefore has to live until the texture has been made from
    // it.
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), size, size, 32, size * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!dot) return;
    t.handle = SDL_CreateTextureFromSurface(target_, dot);
    t.width = t.height = kParticleDotSize;
    SDL_FreeSurface(dot);
    // The dot is filtered even when smooth_ is off.
    if (t.handle) SDL_SetTextureScaleMode(t.handle, SDL_ScaleModeLinear);
}

bool SdlRenderer::clipToPixels(const Rect& design, int out[4]) const {
    // The tdm:: is needed: without it the name would find this method instead of the free
    // function. The output size is the one render stored for this frame.
    PixelRect r = tdm::clipToPixels(design, outWidth_, outHeight_);
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
    return !r.empty();
}

void SdlRenderer::flush(TextureId textureId, BlendMode blend, uint16_t clip, const DrawList& list) {
    // render calls flush without looking whether anything is waiting; an empty batch costs no call
    // and is not counted.
    if (indices_.empty()) return;
    int r[4];
    if (clip != 0 && clip < list.clips.size() && clipToPixels(list.clips[clip], r)) {
        SDL_Rect rect{r[0], r[1], r[2], r[3]};
        SDL_RenderSetClipRect(target_, &rect);
    } else {
        SDL_RenderSetClipRect(target_, nullptr);
    }
    // Texture 0 means plain colour. SDL then takes the blending from the renderer instead of from
    // a texture, hence the two branches.
    SDL_Texture* handle = textureId ? textures_[textureId].handle : nullptr;
    if (handle)
        SDL_SetTextureBlendMode(handle, sdlBlend(blend));
    else
        SDL_SetRenderDrawBlendMode(target_, sdlBlend(blend));
    SDL_RenderGeometry(target_, handle, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++batches_;
    // clear keeps the capacity, so later batches reuse the memory.
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::render(const DrawList& list) {
    batches_ = 0;
    // Asked every frame, since a window can change size. On failure nothing is drawn and the batch
    // count stays 0.
    if (SDL_GetRendererOutputSize(target_, &outWidth_, &outHeight_) != 0) return;
    scaleX_ = static_cast<float>(outWidth_) / kDesignWidth;
    scaleY_ = static_cast<float>(outHeight_) / kDesignHeight;

    // Comes before the quads, so a texture released here and still needed is loaded again in this
    // same frame.
    lifetime_.startFrame(list.scene, [this](TextureId id) { release(id); });

    SDL_RenderSetClipRect(target_, nullptr);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);

    TextureId batchTexture = 0;
    BlendMode batchBlend = BlendMode::Alpha;
    uint16_t batchClip = 0;
    for (const DrawQuad& q : list.quads) {
        // A faded-out sprite shows nothing, and SDL's software path would still blend it pixel
        // by pixel.
        if (!quadShows(list, q, outWidth_, outHeight_)) continue;
        float texW = 1, texH = 1;
        if (q.texture != 0) {
            const Texture& t = texture(q.texture);
            // Skipped before the batch is touched, so a texture that failed to load does not split
            // its neighbours' batch.
            if (!t.handle) continue;
            lifetime_.used(q.texture);
            texW = t.width;
            texH = t.height;
        }
        if (q.texture != batchTexture || q.blend != batchBlend || q.clip != batchClip) {
            // The waiting quads belong to the old state, so they must go out before the batch
            // variables change.
            flush(batchTexture, batchBlend, batchClip, list);
            batchTexture = q.texture;
            batchBlend = q.blend;
            batchClip = q.clip;
        }
        SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
        SDL_Vertex corners[4];
        // Corners on whole pixels: SDL's software renderer would otherwise cut the fractions
        // off (dropping the last row of a stretched sprite), and a GPU would smear texels of a
        // sprite standing on a half pixel. So the window and the screenshots show the same
        // crisp pixels.
        float px[4], py[4];
        cornersOnSurface(q, outWidth_, outHeight_, px, py);
        for (int i = 0; i < 4; ++i) {
            const Vertex& v = q.v[i];
            corners[i].position = {px[i], py[i]};
            corners[i].color = color;
            // SDL wants 0 to 1: u = 32 in a texture 128 wide becomes 0.25. Without a texture the
            // coordinates do not matter.
            corners[i].tex_coord = {q.texture ? v.u / texW : 0, q.texture ? v.v / texH : 0};
        }
        // Corners 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right: two triangles.
        static constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 1, 3}};
        // Along the bottom edge, corner 0 to corner 1, an upright frame changes u; one lying on
        // its side keeps u and changes v.
        bool turned = q.texture != 0 && q.v[0].u == q.v[1].u && q.v[0].v != q.v[1].v;
        if (software_ && turned) {
            // SDL's software renderer draws an upright pair of triangles as one copied
            // rectangle, and takes a quarter-turned texture (a sheet's rotated frame) for a
            // mirrored one. One triangle a call keeps it on its triangle path, which maps
            // the texture right.
            flush(batchTexture, batchBlend, batchClip, list);
            for (const auto& triangle : kTriangles) {
                for (int i : triangle) {
                    // flush empties the vectors after each triangle, so its indices are 0, 1, 2.
                    // Such a quad takes two calls of its own.
                    indices_.push_back(static_cast<int>(vertices_.size()));
                    vertices_.push_back(corners[i]);
                }
                flush(batchTexture, batchBlend, batchClip, list);
            }
            continue;
        }
        // Indices count from the start of the batch: the second quad has base 4 and adds 4, 5, 6
        // and 6, 5, 7.
        int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
        for (const auto& triangle : kTriangles)
            for (int i : triangle) indices_.push_back(base + i);
    }
    // No change of state follows the last batch, so it is sent here.
    flush(batchTexture, batchBlend, batchClip, list);

    // The last flush may have left a clip set, and the fade has to cover the whole target.
    SDL_RenderSetClipRect(target_, nullptr);
    if (list.fade > 0) {
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
        // fade is the opacity of the black: 255 hides the frame, 128 darkens it by about half.
        SDL_SetRenderDrawColor(target_, 0, 0, 0, list.fade);
        SDL_RenderFillRect(target_, nullptr);
    }
}

}  // namespace tdm::sdl
