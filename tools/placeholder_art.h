// Placeholder pictures: flat labelled shapes in a colour of their own, and atlas packing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/canvas.h"
#include "tools/manifest.h"

namespace tdm::tools {

// A stable 64-bit hash (FNV-1a): the same name gives the same colour and pitch on every machine.
uint64_t stableHash(std::string_view text);

// "checkup scene/wound.png" -> "wound".
std::string shortName(std::string_view path);

// How a placeholder looks, from its size alone.
enum class Look {
    Shape,     // a rounded, bordered shape with its name in it
    Backdrop,  // a pale, square-cornered picture for backgrounds, name near the top
    Blob,      // too small for a label: a plain dot
};
Look lookFor(PixelSize size);

// A saturated colour for a name; pale for backdrops.
Rgba placeholderColour(std::string_view key, bool pale);

// Draws the placeholder for `key` (the colour) labelled `label` into the box, as its role
// says; nothing is drawn outside the box.
void drawPlaceholder(Canvas& canvas, int x, int y, int w, int h, std::string_view key,
                     std::string_view label, const ArtRole& role = {});

// A white dot fading out to its edge, for particles to tint.
Canvas softDot(int size);

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct AtlasLayout {
    int width = 0, height = 0;
    std::vector<PixelRect> rects;  // in the order of the sizes given, origin top-left
};

// Shelf packing, tallest first, no rotation, `padding` pixels around every frame. The atlas is
// at most 4096 wide unless one frame is wider; it grows in height as far as the frames need.
AtlasLayout packShelves(const std::vector<PixelSize>& sizes, int padding);

}  // namespace tdm::tools
