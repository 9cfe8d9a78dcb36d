// Bitmap fonts in the text .fnt format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"

namespace tdm {

struct Glyph {
    Rect rect;  // in the page texture, pixels, origin top-left
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

struct BitmapFont {
    float lineHeight = 0;
    float base = 0;
    std::vector<std::string> pages;  // asset paths of the page images
    std::unordered_map<uint32_t, Glyph> glyphs;
    // kerning amounts by (first << 32 | second)
    std::unordered_map<uint64_t, float> kerning;
};

// Parses text .fnt (info/common/page/chars/char/kernings/kerning lines). Page file names are
// resolved beside the .fnt (`fntPath` is its asset path).
std::optional<BitmapFont> parseBitmapFont(std::string_view text, std::string_view fntPath,
                                          std::string* error = nullptr);

// A laid-out glyph: where its quad goes, in the label's node space (origin bottom-left of the
// label's content), and which part of which page it shows.
struct PlacedGlyph {
    Rect quad;    // node space, y up
    Rect source;  // page pixels, origin top-left
    int page = 0;
};

// Lays out UTF-8 text on one or more lines ('\n'); characters the font lacks are skipped.
// Returns the content size of the whole text.
Size layoutText(const BitmapFont& font, std::string_view text, std::vector<PlacedGlyph>& out);

// Loaded fonts, cached per path; a missing or malformed file warns once and gives null.
const BitmapFont* loadBitmapFont(std::string_view fntPath);
void clearFontCache();

}  // namespace tdm
