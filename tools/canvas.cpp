/*
 * Draws into a plain array of RGBA bytes whose colours are not multiplied by alpha. Most
 * composited shapes hand fillShape a bounding box and a function giving the signed distance to
 * their outline; it turns the distance at each pixel centre into coverage and passes that to
 * blend, which mixes the colour with what is already there. set, fillRect and fillRoundedRect
 * replace pixels instead, alpha included. Both routes clip to the canvas, so shapes may hang over
 * its sides.
 */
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
    // Measures to the box left after shrinking each side by the radius, then takes the radius off
    // again, which rounds the corners. For a 10x10 box centred on (5, 5) with radius 2, the point
    // (10, 5) gives qx = 2 and qy = -3, so 2 + 0 - 2 = 0: exactly on the outline.
    float qx = std::abs(px - cx) - (halfW - radius);
    float qy = std::abs(py - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

// t = 0 gives a, t = 1 gives b. The bytes promote to int, so b - a may be negative; t has to stay
// within 0 to 1 or the cast back to a byte could go out of range.
uint8_t mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(a + (b - a) * t + 0.5f);
}

}  // namespace

// Negative sizes become 0 before the byte count is worked out, so they give an empty canvas. This
// relies on width_ and height_ being declared before bytes_. Pixels start as transparent black.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Rgba Canvas::at(int x, int y) const {
    // Reading outside the canvas gives transparent black, which draw skips.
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
    // Centre and half sizes stay fractional so that odd widths are still symmetrical. Radius and
    // border are both held to half the shorter side, so a large radius gives a pill shape.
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
            // Pixels wholly outside the corners keep what was there; partly covered ones are
            // overwritten with a reduced alpha, not blended.
            if (cover <= 0) continue;
            // Share of fill against edge colour, from the distance to the same box inset by the
            // border: 0 in the border, 1 well inside it, between the two where they meet.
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
    // Also keeps the distance function below from dividing by zero.
    if (rx <= 0 || ry <= 0) return;
    float cx = x + rx, cy = y + ry;
    // Scaling the unit-circle distance by the smaller radius is close enough for a soft edge.
    float scale = std::min(rx, ry);
    fillShape(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
              static_cast<float>(y + h), c, [&](float px, float py) {
                  float dx = (px - cx) / rx, dy = (py - cy) / ry;
                  return (std::sqrt(dx * dx + dy * dy) - 1) * scale;
              });
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    uint8_t* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // Source-over for colours not multiplied by alpha. Opaque red 200 at coverage 0.5 over opaque
    // black gives 100 with alpha 255; over a transparent pixel it stays 200 with alpha 128, so
    // soft edges pick up no dark fringe.
    float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    float da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    // Both layers are fully transparent here, and channel would divide by zero.
    if (oa <= 0) return;
    auto channel = [&](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p[0] = channel(c.r, p[0]), p[1] = channel(c.g, p[1]), p[2] = channel(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

// Being private and called just from this file, the template can be defined here and not in the
// header.
template <class Distance>
void Canvas::fillShape(float x0, float y0, float x1, float y1, Rgba c, Distance distance) {
    // One pixel of margin leaves room for the soft edge, which reaches half a pixel past the
    // outline, so callers pass the bare extents of the shape.
    int ix0 = std::max(static_cast<int>(std::floor(x0 - 1)), 0);
    int iy0 = std::max(static_cast<int>(std::floor(y0 - 1)), 0);
    int ix1 = std::min(static_cast<int>(std::ceil(x1 + 1)), width_);
    int iy1 = std::min(static_cast<int>(std::ceil(y1 + 1)), height_);
    for (int py = iy0; py < iy1; ++py)
        for (int px = ix0; px < ix1; ++px) {
            // Half a pixel or more inside is full coverage, on the outline is half, half a pixel
            // outside is none.
            float cover = std::clamp(0.5f - distance(px + 0.5f, py + 0.5f), 0.0f, 1.0f);
            if (cover > 0) blend(px, py, c, cover);
        }
}

void Canvas::fillCircle(float cx, float cy, float r, Rgba c) {
    if (r <= 0) return;
    fillShape(cx - r, cy - r, cx + r, cy + r, c,
              [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; });
}

void Canvas::fillRing(float cx, float cy, float r, float thickness, Rgba c) {
    if (r <= 0 || thickness <= 0) return;
    // r is the outer radius. With r = 10 and thickness 4 the middle is 8, so a point 7 from the
    // centre gives |7 - 8| - 2 = -1, inside the band.
    float mid = r - thickness / 2;
    fillShape(cx - r, cy - r, cx + r, cy + r, c, [&](float px, float py) {
        return std::abs(std::hypot(px - cx, py - cy) - mid) - thickness / 2;
    });
}

void Canvas::fillCapsule(float ax, float ay, float bx, float by, float r, Rgba c) {
    if (r <= 0) return;
    float dx = bx - ax, dy = by - ay;
    float length2 = dx * dx + dy * dy;
    fillShape(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r,
              std::max(ay, by) + r, c, [&](float px, float py) {
                  // Nearest point on the line from a to b, held between its ends, which is what
                  // rounds them. When both ends coincide t stays 0 and the shape is a circle.
                  float t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
                  t = std::clamp(t, 0.0f, 1.0f);
                  return std::hypot(px - ax - t * dx, py - ay - t * dy) - r;
              });
}

void Canvas::fillBox(float x, float y, float w, float h, float radius, Rgba c, float grow) {
    if (w <= 0 || h <= 0) return;
    // The radius grows along with the sides so an outline keeps an even width round the corners.
    // An empty box has already returned, so growing never makes it visible.
    x -= grow, y -= grow, w += 2 * grow, h += 2 * grow, radius += grow;
    float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    fillShape(x, y, x + w, y + h, c, [&](float px, float py) {
        return roundedRectDistance(px, py, x + w / 2, y + h / 2, w / 2, h / 2, r);
    });
}

void Canvas::fillPolygon(std::span<const Point> points, Rgba c, float grow) {
    if (points.size() < 3) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    fillShape(x0 - grow, y0 - grow, x1 + grow, y1 + grow, c, [&](float px, float py) {
        // Distance to the nearest edge, negative when an odd number of edges lie to the left.
        float best = 1e30f;
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included without
        // repeating the first point.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            float ex = b.x - a.x, ey = b.y - a.y;
            float length2 = ex * ex + ey * ey;
            float t = length2 > 0
                          ? std::clamp(((px - a.x) * ex + (py - a.y) * ey) / length2, 0.0f, 1.0f)
                          : 0;
            best = std::min(best, std::hypot(px - a.x - t * ex, py - a.y - t * ey));
            // Testing one end with > and the other with its opposite counts a vertex level with py
            // once, not twice, where the outline passes through it. Horizontal edges fail the
            // test, so ey is not zero in the division.
            if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * ex / ey) inside = !inside;
        }
        // Taking off grow moves the outline outwards, rounding it at outer corners.
        return (inside ? -best : best) - grow;
    });
}

void Canvas::draw(const Canvas& from, int x, int y) {
    for (int py = 0; py < from.height(); ++py)
        for (int px = 0; px < from.width(); ++px) {
            Rgba c = from.at(px, py);
            // The source alpha goes in as coverage of an opaque colour, so it is applied just
            // once.
            if (c.a > 0) blend(x + px, y + py, {c.r, c.g, c.b, 255}, c.a / 255.0f);
        }
}

bool savePng(const Canvas& canvas, const std::filesystem::path& file, std::string* error) {
    // The screenshots' writer: a full disk or a bad path is reported, never a cut-off file.
    sdl::RgbaImage image{canvas.width(), canvas.height(), canvas.bytes()};
    return sdl::writePng(image, file, error);
}

}  // namespace tdm::tools
