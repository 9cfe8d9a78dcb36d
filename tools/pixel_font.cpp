/*
 * Turns text into blocks of filled pixels on a canvas, and works out how to break and scale a
 * label to suit a given box. The readable letter drawings are packed once into a bit table indexed
 * by character code. Measuring and drawing share the same fixed cell advance, so sizes worked out
 * beforehand match what is painted. To label a box, fit the text first, then pass the layout with
 * the same box to the centring call; a layout of scale 0 paints nothing.
 */
#include "tools/pixel_font.h"

#include <algorithm>

namespace tdm::tools::pixelfont {
namespace {

// The packing loop walks this string by position and checks neither its length nor its separators,
// so an entry must be exactly 41 characters: seven groups of five with six single spaces.
struct GlyphArt {
    char c;
    const char* rows;  // seven rows of five, separated by spaces; '#' is ink
};

// clang-format off
constexpr GlyphArt kArt[] = {
    {' ', "..... ..... ..... ..... ..... ..... ....."},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'"', ".#.#. .#.#. .#.#. ..... ..... ..... ....."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "..#.. ..#.. .#... ..... ..... ..... ....."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', "..... ..... ..... ..... .##.. ..#.. .#..."},
    {'-', "..... ..... ..... ##### ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', ".###. #...# ....# ..##. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', "..... .##.. .##.. ..... .##.. .##.. ....."},
    {';', "..... .##.. .##.. ..... .##.. ..#.. .#..."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# ....# .##.# #.#.# #.#.# .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "###.. #..#. #...# #...# #...# #..#. ###.."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', ".###. .#... .#... .#... .#... .#... .###."},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ....."},
    {']', ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'^', "..#.. .#.#. #...# ..... ..... ..... ....."},
    {'_', "..... ..... ..... ..... ..... ..... #####"},
    {'`', ".#... ..#.. ...#. ..... ..... ..... ....."},
    {'{', "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#."},
    {'|', "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'}', ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#..."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
};
// clang-format on

struct Table {
    std::array<GlyphRows, 128> rows{};
    // Tells a blank glyph from an absent one: a space has seven zero rows, just like an unused
    // slot, yet counts as present.
    std::array<bool, 128> present{};
};

// Built on the first call and kept until the program ends, so references into it stay valid. C++
// initialises a local static once, even with several threads.
const Table& table() {
    static const Table t = [] {
        Table built;
        for (const GlyphArt& art : kArt) {
            auto index = static_cast<unsigned char>(art.c);
            const char* p = art.rows;
            // The extra step of p here passes the space between two groups; without it the later
            // rows would be read out of step.
            for (int row = 0; row < kGlyphHeight; ++row, ++p) {
                uint8_t bits = 0;
                // Shifting left puts the first character in bit 4: ".###." becomes 01110, or 14,
                // and "#...#" becomes 10001, or 17.
                for (int col = 0; col < kGlyphWidth; ++col, ++p)
                    bits = static_cast<uint8_t>(bits << 1 | (*p == '#' ? 1 : 0));
                built.rows[index][row] = bits;
            }
            built.present[index] = true;
        }
        return built;
    }();
    return t;
}

// Going through unsigned char keeps bytes above 127 from turning into negative indices where char
// is signed; only ASCII a to z changes.
unsigned char fold(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
    return u;
}

bool isBreak(char c) {
    return c == ' ' || c == '_' || c == '-';
}

// Greedy wrap to at most `columns` characters a line; spaces at a break are dropped. Sets
// *splitWord when some word had to be cut in the middle.
std::vector<std::string> wrap(std::string_view text, std::size_t columns, bool* splitWord) {
    // Needs columns of at least 1: with 0 nothing would be taken and start would never advance.
    std::vector<std::string> lines;
    *splitWord = false;
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && text[start] == ' ') ++start;
        if (start >= text.size()) break;
        std::size_t take = std::min(columns, text.size() - start);
        // Text remains after this piece, so looking at the character just past it is in range.
        // With "BIG BONE" and 5 columns the first take is "BIG B"; cut falls to 4, just after the
        // space, giving "BIG" and then "BONE".
        if (start + take < text.size()) {
            // Break after the last '_' or '-' that fits, or before a space, if there is one.
            std::size_t cut = take;
            while (cut > 0 && !isBreak(text[start + cut - 1]) && text[start + cut] != ' ') --cut;
            if (cut > 0)
                take = cut;
            else
                *splitWord = true;
        }
        std::string line(text.substr(start, take));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(std::move(line));
        start += take;
    }
    return lines;
}

}  // namespace

bool hasGlyph(char c) {
    unsigned char u = fold(c);
    return u < 128 && table().present[u];
}

// '?' must stay among the drawings, since unknown and non-ASCII bytes fall back to it. The
// reference points into the static table, so callers may hold on to it.
const GlyphRows& glyph(char c) {
    unsigned char u = fold(c);
    if (u >= 128 || !table().present[u]) u = '?';
    return table().rows[u];
}

// Counts bytes, not letters, so a multi-byte UTF-8 character takes one cell per byte. "AB" at
// scale 2 is (2 * 6 - 1) * 2 = 22 pixels wide.
int lineWidth(std::string_view text, int scale) {
    if (text.empty()) return 0;
    return (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

void drawLine(Canvas& canvas, int x, int y, std::string_view text, int scale, Rgba colour) {
    for (char c : text) {
        const GlyphRows& rows = glyph(c);
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
                // Column 0 tests bit 4, matching the packing order; each ink bit becomes a square
                // of scale by scale pixels.
                if (rows[row] & (1 << (kGlyphWidth - 1 - col)))
                    canvas.fillRect(x + col * scale, y + row * scale, scale, scale, colour);
            }
        }
        x += kAdvance * scale;
    }
}

int TextLayout::width() const {
    int w = 0;
    for (const std::string& line : lines) w = std::max(w, lineWidth(line, scale));
    return w;
}

// The gap below the last line is taken off: two lines at scale 1 are 2 * 9 - 2 = 16 rows high.
int TextLayout::height() const {
    if (lines.empty()) return 0;
    return (static_cast<int>(lines.size()) * kLineAdvance - (kLineAdvance - kGlyphHeight)) * scale;
}

TextLayout fitText(std::string_view text, int w, int h, int maxScale) {
    // Try every line length, from the whole text on one line down to a letter a line, keeping the
    // largest scale (fewest lines among equals), once for whole words and once for cut ones.
    TextLayout whole, cut;
    if (w <= 0 || h <= 0 || maxScale < 1) return whole;
    for (std::size_t columns = text.size(); columns >= 1; --columns) {
        TextLayout candidate;
        bool splitWord = false;
        candidate.lines = wrap(text, columns, &splitWord);
        candidate.scale = 1;
        // Measured at scale 1, so whole-number division gives the largest scale that fits. "BIG
        // BONE" in a 60x40 box with maxScale 4: one line is 47x7 and gets scale 1, two lines are
        // 23x16 and get 2, so two lines win. Text of spaces alone has width 0 and must be skipped
        // before the division.
        int unitW = candidate.width(), unitH = candidate.height();
        if (unitW == 0 || unitW > w || unitH > h) continue;
        candidate.scale = std::min({maxScale, w / unitW, h / unitH});
        TextLayout& best = splitWord ? cut : whole;
        if (candidate.scale > best.scale ||
            (candidate.scale == best.scale && candidate.lines.size() < best.lines.size()))
            best = std::move(candidate);
    }
    // A word cut in two reads badly ("ZOMBI/E"): only when whole words would be tiny, and the
    // cut letters come out more than twice as big.
    if (whole.scale < 2 && cut.scale > 2 * whole.scale) return cut;
    // Here whole words already reach scale 2, or the cut letters are at most twice as big; scale 0
    // means nothing fitted.
    return whole;
}

void drawCentred(Canvas& canvas, const TextLayout& layout, int x, int y, int w, int h,
                 Rgba colour) {
    if (layout.scale < 1) return;
    // The halves round down, so when the layout fits, an odd spare pixel goes to the bottom and,
    // for each line, to the right.
    int top = y + (h - layout.height()) / 2;
    for (const std::string& line : layout.lines) {
        int left = x + (w - lineWidth(line, layout.scale)) / 2;
        drawLine(canvas, left, top, line, layout.scale, colour);
        top += kLineAdvance * layout.scale;
    }
}

}  // namespace tdm::tools::pixelfont
