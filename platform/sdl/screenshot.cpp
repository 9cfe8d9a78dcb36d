#include "platform/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/director.h"

namespace tdm::sdl {
namespace {

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Copies any surface into RGBA bytes, converting the format when it is not RGBA already.
RgbaImage toRgba(SDL_Surface* surface) {
    RgbaImage image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &image.rgba[static_cast<size_t>(y) * rgba->w * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

SoftwareCanvas::SoftwareCanvas(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                 " surface: " + SDL_GetError();
        return;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl_);
}

SoftwareCanvas::~SoftwareCanvas() {
    renderer_.reset();  // its textures belong to sdl_
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::render(const DrawList& list) {
    if (!renderer_) return;
    renderer_->render(list);
    // The software renderer queues its commands; presenting runs them into the surface.
    SDL_RenderPresent(sdl_);
}

int SoftwareCanvas::width() const {
    return surface_ ? surface_->w : 0;
}

int SoftwareCanvas::height() const {
    return surface_ ? surface_->h : 0;
}

Color4B SoftwareCanvas::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    uint32_t value;
    std::memcpy(&value,
                static_cast<const uint8_t*>(surface_->pixels) +
                    static_cast<size_t>(y) * surface_->pitch + static_cast<size_t>(x) * 4,
                sizeof value);
    Color4B c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

RgbaImage SoftwareCanvas::image() const {
    return surface_ ? toRgba(surface_) : RgbaImage{};
}

bool SoftwareCanvas::savePng(const std::filesystem::path& out, std::string* error) const {
    if (!surface_) return fail(error, error_);
    if (IMG_SavePNG(surface_, out.string().c_str()) != 0)
        return fail(error, "cannot write " + out.string() + ": " + IMG_GetError());
    return true;
}

bool renderToPng(const DrawList& list, const std::filesystem::path& out, std::string* error) {
    SoftwareCanvas canvas(static_cast<int>(Director::kDesignSize.width),
                          static_cast<int>(Director::kDesignSize.height));
    if (!canvas.ok()) return fail(error, canvas.error());
    canvas.render(list);
    return canvas.savePng(out, error);
}

bool writePng(const RgbaImage& image, const std::filesystem::path& out, std::string* error) {
    if (image.width <= 0 || image.height <= 0) return fail(error, "empty image");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return fail(error, std::string("cannot wrap the pixels: ") + SDL_GetError());
    bool ok = IMG_SavePNG(s, out.string().c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) return fail(error, "cannot write " + out.string() + ": " + IMG_GetError());
    return true;
}

std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        fail(error, "cannot read " + file.string() + ": " + IMG_GetError());
        return std::nullopt;
    }
    RgbaImage image = toRgba(s);
    SDL_FreeSurface(s);
    if (image.width == 0) {
        fail(error, "cannot convert " + file.string() + ": " + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

ImageDifference compareImages(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && !a.rgba.empty() &&
                 a.rgba.size() == b.rgba.size();
    if (!d.sameSize) return d;
    uint64_t total = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            int diff = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            worst = std::max(worst, diff);
            total += static_cast<uint64_t>(diff);
        }
        d.maxChannel = std::max(d.maxChannel, worst);
        if (worst > tolerance) ++d.pixelsOver;
    }
    d.meanChannel = static_cast<double>(total) / (static_cast<double>(a.rgba.size()) / 4 * 3);
    return d;
}

}  // namespace tdm::sdl
