// An RGBA pixel buffer to draw placeholder art into, and PNG output for it.
#pragma once

#include <cstdint>
#include <filesystem>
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

private:
    int width_, height_;
    std::vector<uint8_t> bytes_;
};

// Writes the canvas as an RGBA PNG. No SDL subsystem needs to be initialised for this.
bool savePng(const Canvas& canvas, const std::filesystem::path& file, std::string* error);

}  // namespace tdm::tools
