// A 5x7 pixel font of our own, for the labels on placeholder art and the generated bitmap fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/canvas.h"

namespace tdm::tools::pixelfont {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kAdvance = kGlyphWidth + 1;       // one blank column between letters
constexpr int kLineAdvance = kGlyphHeight + 2;  // two blank rows between lines

// Seven rows, top first; bit 4 is the leftmost column. Lower case draws as upper case; a
// character the font lacks draws as '?'.
using GlyphRows = std::array<uint8_t, kGlyphHeight>;
const GlyphRows& glyph(char c);
bool hasGlyph(char c);

// Size in pixels of one line of text at a whole-number scale (no trailing gap).
int lineWidth(std::string_view text, int scale);

void drawLine(Canvas& canvas, int x, int y, std::string_view text, int scale, Rgba colour);

// Text broken into lines at the largest scale (at most maxScale) that fits a w x h box.
struct TextLayout {
    std::vector<std::string> lines;
    int scale = 0;  // 0: does not fit even at scale 1
    int width() const;
    int height() const;
};

// Prefers breaking at spaces, '_' and '-'; breaks inside a word only when it must.
TextLayout fitText(std::string_view text, int w, int h, int maxScale);

// Draws the layout centred in the box, each line centred.
void drawCentred(Canvas& canvas, const TextLayout& layout, int x, int y, int w, int h, Rgba colour);

}  // namespace tdm::tools::pixelfont
