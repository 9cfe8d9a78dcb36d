// Frames without a screen: an off-screen software canvas that draws a draw list with the same
// backend as the window, and PNG files in and out. Needs no SDL video initialisation, so it
// runs in tests, in CI and under `tandrimo run`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"
#include "platform/sdl/sdl_renderer.h"

struct SDL_Surface;

namespace tdm::sdl {

// Plain RGBA pixels, rows top to bottom: what a screenshot compares.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel

    Color4B at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

class SoftwareCanvas {
public:
    // A target of `width` x `height` pixels; the design space is stretched to it (exact fit).
    explicit SoftwareCanvas(int width = 640, int height = 960);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // False (and error() says why) when SDL could not make the surface or its renderer.
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    void render(const DrawList& list);
    // The backend drawing into the canvas (its texture cache lives as long as the canvas).
    SdlRenderer* renderer() { return renderer_.get(); }

    int width() const;
    int height() const;
    Color4B pixel(int x, int y) const;
    RgbaImage image() const;
    bool savePng(const std::filesystem::path& out, std::string* error = nullptr) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::string error_;
};

// Draws one frame on a fresh 640 x 960 canvas and writes it as a PNG.
bool renderToPng(const DrawList& list, const std::filesystem::path& out,
                 std::string* error = nullptr);

// PNG writers report every failure (a full disk, a missing folder, a path with a NUL) and
// write through writeFileAtomically, so a picture is whole or not there.
bool writePng(const RgbaImage& image, const std::filesystem::path& out,
              std::string* error = nullptr);
// The PNG file of an image, in memory (empty when it cannot be encoded).
std::string encodePng(const RgbaImage& image, std::string* error = nullptr);

// Writes `bytes` to `file` so that the file is either whole or not there: through a temporary
// file in the same folder, made durable, then renamed over the old one. Refuses a path with a
// NUL byte (it would be cut short) and a target that is a folder or a device.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error = nullptr);
std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error = nullptr);

// How far apart two images of the same size are, channel by channel (alpha ignored).
struct ImageDifference {
    bool sameSize = false;
    int maxChannel = 0;      // the largest difference of one channel, 0-255
    double meanChannel = 0;  // the mean difference over all colour channels
    size_t pixelsOver = 0;   // pixels with a channel differing by more than the tolerance
};
ImageDifference compareImages(const RgbaImage& a, const RgbaImage& b, int tolerance);

}  // namespace tdm::sdl
