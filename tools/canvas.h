// An RGBA pixel buffer to draw placeholder art into, and PNG output for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tdm::tools {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top to bottom, 4 bytes a pixel in R, G, B, A order.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    Rgba at(int x, int y) const;
    // Writes are clipped to the canvas.
    void set(int x, int y, Rgba c);
    void fillRect(int x, int y, int w, int h, Rgba c);
    // A rectangle with corners cut round by `radius`: `border` pixels of `edge`, then `fill`.
    void fillRoundedRect(int x, int y, int w, int h, int radius, int border, Rgba fill, Rgba edge);
    void fillEllipse(int x, int y, int w, int h, Rgba c);

    // Shapes in pixel coordinates (a pixel's centre is at +0.5), composited over what is there
    // with edges antialiased by their coverage. `grow` widens a shape on every side, which is
    // how figures get their outlines.
    void blend(int x, int y, Rgba c, float coverage);
    void fillCircle(float cx, float cy, float r, Rgba c);
    // A thick line with round ends.
    void fillCapsule(float ax, float ay, float bx, float by, float r, Rgba c);
    // A box with round corners, composited (fillRoundedRect replaces the pixels instead).
    void fillBox(float x, float y, float w, float h, float radius, Rgba c, float grow = 0);
    // Any simple polygon, points in order.
    struct Point {
        float x = 0, y = 0;
    };
    void fillPolygon(std::span<const Point> points, Rgba c, float grow = 0);
    // A ring: the band between two circles.
    void fillRing(float cx, float cy, float r, float thickness, Rgba c);
    // Copies `from` onto this canvas with its top-left corner at (x, y), composited.
    void draw(const Canvas& from, int x, int y);

private:
    // Covers the pixels whose centres lie inside `distance` (negative inside, in pixels).
    template <class Distance>
    void fillShape(float x0, float y0, float x1, float y1, Rgba c, Distance distance);

    int width_, height_;
    std::vector<uint8_t> bytes_;
};

// Writes the canvas as an RGBA PNG. No SDL subsystem needs to be initialised for this.
bool savePng(const Canvas& canvas, const std::filesystem::path& file, std::string* error);

}  // namespace tdm::tools
