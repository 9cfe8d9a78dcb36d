// The text of the generated data files: sheet plists, particle plists and bitmap fonts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/canvas.h"
#include "tools/manifest.h"
#include "tools/placeholder_art.h"

namespace tdm::tools {

struct PlacedFrame {
    std::string name;
    PixelRect rect;  // in the atlas, origin top-left
};

// An XML plist in sheet format 2: every frame untrimmed and unrotated.
std::string sheetPlist(const std::vector<PlacedFrame>& frames, std::string_view textureFileName,
                       PixelSize atlasSize);

// A particle-designer plist for a style, drawing with the texture named (beside the plist).
std::string particlePlist(ParticleStyle style, std::string_view textureFileName);

// A text .fnt with every printable ASCII character (lower case drawn as upper case), and the
// page it names: white glyphs on a transparent page, so a label's colour tints them. The .fnt
// quotes both names, so neither may hold a '"'.
struct GeneratedFont {
    std::string fnt;
    Canvas page{0, 0};
};
GeneratedFont bitmapFont(std::string_view face, std::string_view pageFileName);

// Escapes &, <, > and quotes for XML text and attribute values.
std::string xmlEscape(std::string_view text);

}  // namespace tdm::tools
