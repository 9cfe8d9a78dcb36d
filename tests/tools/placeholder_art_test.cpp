/*
 * Checks the pieces that make placeholder pictures: packing frames into an atlas, the built-in
 * pixel font and its label fitting, and drawing each role into its box. Packing and fitting run as
 * tables of cases, while the drawing test walks a list of roles over three box shapes and inspects
 * single pixels. The packing and drawing checks belong together: frames stand only a narrow gap
 * apart, so a drawing that left its box could spoil its neighbour.
 */
#include "tools/placeholder_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/pixel_font.h"

namespace tdm::tools {
namespace {

struct PackCase {
    const char* name;
    std::vector<PixelSize> sizes;
};

// Googletest finds this overload by the argument's type and prints the name in failures instead of
// the struct's raw bytes.
void PrintTo(const PackCase& c, std::ostream* os) {
    *os << c.name;
}

class ShelfPacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(ShelfPacking, EveryFrameFitsInsideWithoutOverlap) {
    const auto& sizes = GetParam().sizes;
    const int pad = 2;
    AtlasLayout layout = packShelves(sizes, pad);
    ASSERT_EQ(layout.rects.size(), sizes.size());
    // A frame wider than the limit may widen the atlas, but only as far as it needs: 5000 plus 2
    // pixels of padding on each side allows 5004, while narrower frames must stay within 4096.
    int widest = 0;
    for (const PixelSize& s : sizes) widest = std::max(widest, s.width + 2 * pad);
    EXPECT_LE(layout.width, std::max(4096, widest));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PixelRect& r = layout.rects[i];
        // Rectangles come back in the order of the input sizes and unrotated, so index i means the
        // same frame in both lists.
        EXPECT_EQ(r.width, sizes[i].width);
        EXPECT_EQ(r.height, sizes[i].height);
        EXPECT_GE(r.x, pad);
        EXPECT_GE(r.y, pad);
        EXPECT_LE(r.x + r.width + pad, layout.width) << "frame " << i;
        EXPECT_LE(r.y + r.height + pad, layout.height) << "frame " << i;
        for (std::size_t j = 0; j < i; ++j) {
            const PixelRect& o = layout.rects[j];
            // Apart by the padding too, so filtering never bleeds one frame into the next.
            bool apart = r.x >= o.x + o.width + pad || o.x >= r.x + r.width + pad ||
                         r.y >= o.y + o.height + pad || o.y >= r.y + r.height + pad;
            EXPECT_TRUE(apart) << "frames " << j << " and " << i;
        }
    }
}

std::vector<PixelSize> repeated(int n, PixelSize s) {
    return std::vector<PixelSize>(n, s);
}

std::vector<PixelSize> mixed() {
    std::vector<PixelSize> sizes;
    // Fixed arithmetic gives uneven but repeatable sizes, 20 to 299 wide and 20 to 319 high: the
    // first is 20x20, the second 57x73.
    for (int i = 0; i < 60; ++i) sizes.push_back({20 + (i * 37) % 280, 20 + (i * 53) % 300});
    return sizes;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, ShelfPacking,
    ::testing::Values(PackCase{"Single", {{120, 80}}}, PackCase{"Mixed", mixed()},
                      // More area than one 4096 x 4096 page holds: the atlas grows taller.
                      PackCase{"MoreThanAPage", repeated(150, {400, 400})},
                      PackCase{"WiderThanTheLimit", {{5000, 20}, {30, 30}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AtlasPacking, MoreThanAPageKeepsTheWidthAndAddsRows) {
    AtlasLayout layout = packShelves(repeated(150, {400, 400}), 2);
    // At most 10 frames of 400 fit across 4096 with their gaps, so 150 frames need at least 15
    // rows, which is well over 4096 high.
    EXPECT_EQ(layout.width, 4096);
    EXPECT_GT(layout.height, 4096);
}

TEST(PixelFont, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<pixelfont::GlyphRows> seen;
    for (char c = '!'; c <= '~'; ++c) {
        // Lower case shares the capitals' glyphs, so including it would trip the uniqueness check
        // below.
        if (c >= 'a' && c <= 'z') continue;  // drawn as capitals
        EXPECT_TRUE(pixelfont::hasGlyph(c)) << c;
        const auto& rows = pixelfont::glyph(c);
        EXPECT_TRUE(seen.insert(rows).second) << "'" << c << "' looks like another character";
        // Each row is a bit mask, and a bit beyond the glyph's width would be a pixel outside its
        // cell.
        for (uint8_t row : rows) EXPECT_LT(row, 1 << pixelfont::kGlyphWidth) << c;
    }
    EXPECT_EQ(pixelfont::glyph('q'), pixelfont::glyph('Q'));
    EXPECT_EQ(pixelfont::glyph('\x7f'), pixelfont::glyph('?'));
}

struct FitCase {
    const char* text;
    int w, h, maxScale;
    std::vector<std::string> lines;
    int scale;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" in " << c.w << "x" << c.h;
}

class TextFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitting, LinesAndScale) {
    const FitCase& c = GetParam();
    pixelfont::TextLayout layout = pixelfont::fitText(c.text, c.w, c.h, c.maxScale);
    EXPECT_EQ(layout.lines, c.lines);
    EXPECT_EQ(layout.scale, c.scale);
    // Scale 0 means the text fits at no size, so there is no layout to measure.
    if (layout.scale > 0) {
        EXPECT_LE(layout.width(), c.w);
        EXPECT_LE(layout.height(), c.h);
    }
}

// A letter is 5 pixels wide with a gap of 1, so "blade" at scale 3 is 87 wide and at 4 would be
// 116, over 100. "wound2" is 35 wide and fits 40 only at scale 1, but pairs of letters are 11 wide
// and reach 3. In a box 20 high, three lines need at least 21, so the word stays whole.
INSTANTIATE_TEST_SUITE_P(
    Labels, TextFitting,
    ::testing::Values(
        // "blade" is 29 x 7 pixels at scale 1.
        FitCase{"blade", 100, 40, 6, {"blade"}, 3}, FitCase{"blade", 100, 40, 2, {"blade"}, 2},
        // Two words go on two lines when that makes them bigger.
        FitCase{"zombie girl", 100, 60, 6, {"zombie", "girl"}, 2},
        // A word is cut only when whole it would be tiny, and cut more than twice as big.
        FitCase{"splashf3", 120, 100, 6, {"splashf3"}, 2},
        FitCase{"wound2", 40, 80, 6, {"wo", "un", "d2"}, 3},
        FitCase{"wound2", 40, 20, 6, {"wound2"}, 1},
        FitCase{"xraymachine_back_button", 80, 80, 6, {"xraymachine_", "back_button"}, 1},
        FitCase{"much too long for this", 20, 7, 6, {}, 0}));

// Every role, and every subject a role takes, as the manifest would write it.
std::vector<std::string> everyRole() {
    std::vector<std::string> roles = {"backdrop",  "body",    "body 10,10 30x20",
                                      "patient 2", "window",  "window 5,5 40x30",
                                      "machine",   "overlay", "prop",
                                      "germ",      "virus",   "wound",
                                      "cut",       "bone",    "bubble",
                                      "text",      "star",    "drop",
                                      "dot",       "xray",    ""};
    // These subjects come from roleSubjects, so a new one is tested without an edit here; the
    // words listed above are kept by hand.
    for (Role role : {Role::Tool, Role::Button, Role::Face}) {
        std::string word = role == Role::Tool     ? "tool "
                           : role == Role::Button ? "button "
                                                  : "face ";
        for (std::string_view subject : roleSubjects(role))
            roles.push_back(word + std::string(subject));
    }
    return roles;
}

// In an atlas the frames stand two pixels apart: no role may draw past its own box, and the
// same role must draw the same pixels every time.
TEST(Placeholder, EveryRoleDrawsInsideItsBoxAndTheSameEveryTime) {
    for (const std::string& text : everyRole()) {
        std::string error;
        auto role = parseArtRole(text, &error);
        ASSERT_TRUE(role) << text << ": " << error;
        for (PixelSize size : {PixelSize{60, 60}, PixelSize{40, 160}, PixelSize{200, 50}}) {
            // The canvas leaves a margin of 4 pixels around the box to catch stray drawing. It
            // matters for "window 5,5 40x30" in the box 40 wide, where the window would end at 45,
            // past the edge.
            Canvas a(size.width + 8, size.height + 8), b(size.width + 8, size.height + 8);
            drawPlaceholder(a, 4, 4, size.width, size.height, text, "label", *role);
            drawPlaceholder(b, 4, 4, size.width, size.height, text, "label", *role);
            EXPECT_EQ(a.bytes(), b.bytes()) << text;
            int inside = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    bool inBox = x >= 4 && y >= 4 && x < 4 + size.width && y < 4 + size.height;
                    if (!inBox) {
                        EXPECT_EQ(a.at(x, y).a, 0) << text << " at " << x << "," << y;
                    }
                    inside += inBox && a.at(x, y).a > 0;
                }
            // Without this, a role that drew nothing would pass the margin check.
            EXPECT_GT(inside, 0) << text << " draws nothing";
        }
    }
}

TEST(Placeholder, LookFollowsTheSize) {
    EXPECT_EQ(lookFor({640, 960}), Look::Backdrop);
    EXPECT_EQ(lookFor({640, 480}), Look::Backdrop);
    EXPECT_EQ(lookFor({300, 300}), Look::Shape);
    // The narrow side counts: 200 high is not enough when the width is 11.
    EXPECT_EQ(lookFor({11, 200}), Look::Blob);
    EXPECT_EQ(shortName("checkup scene/wound.png"), "wound");
    EXPECT_EQ(shortName("rainbow magicals.plist"), "rainbow magicals");
    // A leading dot is part of the name, not the start of an extension; cutting there would leave
    // no label.
    EXPECT_EQ(shortName("sounds/.hidden"), ".hidden");
}

}  // namespace
}  // namespace tdm::tools
