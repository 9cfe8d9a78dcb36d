#include "tools/canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/screenshot.h"

namespace tdm::tools {
namespace {

// Signed distance from (px, py) to a rounded rectangle centred on (cx, cy): negative inside.
float roundedRectDistance(float px, float py, float cx, float cy, float halfW, float halfH,
                          float radius) {
    float qx = std::abs(px - cx) - (halfW - radius);
    float qy = std::abs(py - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

uint8_t mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(a + (b - a) * t + 0.5f);
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Rgba Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) set(px, py, c);
}

void Canvas::fillRoundedRect(int x, int y, int w, int h, int radius, int border, Rgba fill,
                             Rgba edge) {
    if (w <= 0 || h <= 0) return;
    float halfW = w / 2.0f, halfH = h / 2.0f;
    float cx = x + halfW, cy = y + halfH;
    float r = std::clamp(static_cast<float>(radius), 0.0f, std::min(halfW, halfH));
    float b = std::clamp(static_cast<float>(border), 0.0f, std::min(halfW, halfH));
    float innerR = std::max(r - b, 0.0f);
    // Only a band along the outline needs the distance maths; inside it is plain fill.
    const int band = static_cast<int>(std::max(r, b)) + 2;
    for (int py = std::max(y, 0); py < std::min(y + h, height_); ++py) {
        bool edgeRow = py - y < band || y + h - 1 - py < band;
        for (int px = std::max(x, 0); px < std::min(x + w, width_); ++px) {
            if (!edgeRow && px - x >= band && x + w - 1 - px >= band) {
                set(px, py, fill);
                continue;
            }
            float sx = px + 0.5f, sy = py + 0.5f;
            // Coverage from the distance gives smooth corners without supersampling.
            float cover =
                std::clamp(0.5f - roundedRectDistance(sx, sy, cx, cy, halfW, halfH, r), 0.0f, 1.0f);
            if (cover <= 0) continue;
            float t = b <= 0 ? 1.0f
                             : std::clamp(0.5f - roundedRectDistance(sx, sy, cx, cy, halfW - b,
                                                                     halfH - b, innerR),
                                          0.0f, 1.0f);
            set(px, py,
                {mix(edge.r, fill.r, t), mix(edge.g, fill.g, t), mix(edge.b, fill.b, t),
                 static_cast<uint8_t>(mix(edge.a, fill.a, t) * cover + 0.5f)});
        }
    }
}

void Canvas::fillEllipse(int x, int y, int w, int h, Rgba c) {
    float rx = w / 2.0f, ry = h / 2.0f;
    if (rx <= 0 || ry <= 0) return;
    for (int py = std::max(y, 0); py < std::min(y + h, height_); ++py) {
        for (int px = std::max(x, 0); px < std::min(x + w, width_); ++px) {
            float dx = (px + 0.5f - x - rx) / rx, dy = (py + 0.5f - y - ry) / ry;
            if (dx * dx + dy * dy <= 1.0f) set(px, py, c);
        }
    }
}

bool savePng(const Canvas& canvas, const std::filesystem::path& file, std::string* error) {
    // The screenshots' writer: a full disk or a bad path is reported, never a cut-off file.
    sdl::RgbaImage image{canvas.width(), canvas.height(), canvas.bytes()};
    return sdl::writePng(image, file, error);
}

}  // namespace tdm::tools
