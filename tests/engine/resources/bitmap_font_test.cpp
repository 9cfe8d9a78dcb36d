/*
 * Checks the path from font text to placed glyphs: the parser turns the lines into metrics, pages,
 * glyphs and kerning, the layout turns a string into quads and a size, and the loader adds files,
 * caching and warnings. Parser and layout tests need no files and share one small font. The
 * failure tests pin the exact reason, including the line number where there is one.
 */
#include "engine/resources/bitmap_font.h"

#include "tests/engine/resources/asset_dir.h"

namespace tdm::testing {
namespace {

// Two pages, quoted values with spaces, CRLF line ends, a kerning pair and one non-ASCII glyph.
const char* kFont =
    "info face=\"Zombie Sans Bold\" size=32 bold=1 charset=\"\" padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=40 base=30 scaleW=256 scaleH=256 pages=2 packed=0\r\n"
    "page id=0 file=\"score font.png\"\r\n"
    "page id=1 file=\"score font 2.png\"\r\n"
    "chars count=4\r\n"
    "char id=65   x=10  y=20  width=12  height=16  xoffset=1  yoffset=4  xadvance=14  page=0\r\n"
    "char id=66   x=30  y=20  width=10  height=18  xoffset=0  yoffset=2  xadvance=11  page=1\r\n"
    "char id=32   x=0   y=0   width=0   height=0   xoffset=0  yoffset=0  xadvance=8   page=0\r\n"
    "char id=233  x=50  y=0   width=9   height=20  xoffset=2  yoffset=0  xadvance=10  page=0\r\n"
    "char id=-1   x=0   y=0   width=3   height=3   xoffset=0  yoffset=0  xadvance=3   page=0\r\n"
    "kernings count=1\r\n"
    "kerning first=65  second=66  amount=-3\r\n";

TEST(BitmapFont, ParsesTheTextFormat) {
    std::string why;
    auto font = parseBitmapFont(kFont, "fonts/score.fnt", &why);
    ASSERT_TRUE(font) << why;
    EXPECT_EQ(font->lineHeight, 40);
    EXPECT_EQ(font->base, 30);
    // Page names are resolved against the folder of the font's own path, and the quotes keep the
    // spaces in them.
    EXPECT_EQ(font->pages,
              (std::vector<std::string>{"fonts/score font.png", "fonts/score font 2.png"}));
    // The font text has five char lines; the one with id -1 is dropped.
    ASSERT_EQ(font->glyphs.size(), 4u);
    const Glyph& b = font->glyphs.at(66);
    EXPECT_EQ(b.rect, Rect(30, 20, 10, 18));
    EXPECT_EQ(b.yOffset, 2);
    EXPECT_EQ(b.xAdvance, 11);
    EXPECT_EQ(b.page, 1);
    // The key holds the first character in the upper 32 bits and the second in the lower, so the
    // pair is ordered. The 64-bit type is needed for the shift.
    EXPECT_EQ(font->kerning.at(uint64_t{65} << 32 | 66), -3);
}

TEST(BitmapFont, LaysOutLinesFromTheTop) {
    auto font = parseBitmapFont(kFont, "score.fnt");
    ASSERT_TRUE(font);
    std::vector<PlacedGlyph> glyphs{PlacedGlyph{}};  // stale content is replaced
    // '?' is not in the font; "\xc3\xa9" is U+00E9.
    Size size = layoutText(*font, "AB?\n\xc3\xa9 A", glyphs);
    // The first line is 14 - 3 + 11 = 22 wide, as the unknown `?` adds nothing; the second is 10 +
    // 8 + 14 = 32.
    EXPECT_EQ(size, Size(32, 80));  // the widest line's advance; two lines of 40
    struct Expected {
        Rect quad, source;
        int page;
    };
    // Y grows upwards, so a quad's lower edge is line top - yoffset - height: 80 - 4 - 16 = 60 for
    // the first A. B starts at 14 - 3 = 11. The space moves the pen but leaves no quad, and
    // neither does `?`, hence four entries.
    const Expected expected[] = {
        {Rect(1, 60, 12, 16), Rect(10, 20, 12, 16), 0},   // A: top 80, yoffset 4
        {Rect(11, 60, 10, 18), Rect(30, 20, 10, 18), 1},  // B: kerned 3 closer to A
        {Rect(2, 20, 9, 20), Rect(50, 0, 9, 20), 0},      // second line: top 40
        {Rect(19, 20, 12, 16), Rect(10, 20, 12, 16), 0},  // after the space's advance
    };
    ASSERT_EQ(glyphs.size(), std::size(expected));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].quad, expected[i].quad) << i;
        EXPECT_EQ(glyphs[i].source, expected[i].source) << i;
        EXPECT_EQ(glyphs[i].page, expected[i].page) << i;
    }

    // Empty text has no height at all, not that of one line.
    EXPECT_EQ(layoutText(*font, "", glyphs), Size(0, 0));
    EXPECT_TRUE(glyphs.empty());
    // A final line break opens a second, empty line, so the height is 80. In the check after this
    // one, 22 is again 14 - 3 + 11: the stray bytes neither swallow the A nor break the kerning
    // between A and B.
    EXPECT_EQ(layoutText(*font, "A\n", glyphs), Size(14, 80));
    // Broken UTF-8 costs the broken bytes only.
    EXPECT_EQ(layoutText(*font,
                         "\xc3"
                         "A\xff\xe0\x80"
                         "B",
                         glyphs),
              Size(22, 40));
}

TEST(BitmapFont, MalformedFilesSayWhy) {
    const std::string common = "common lineHeight=40 base=30 pages=1\n";
    const std::string page = "page id=0 file=\"f.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5";
    struct Case {
        std::string text;
        const char* reason;
    };
    // Lines are counted from 1. What shows only at the end of the text, such as a missing common
    // line or a page without a file, is reported without a line number. Numbers must be finite and
    // in range, so `nan` and `1e99` count as bad, as does a fractional id.
    const Case cases[] = {
        {"info face=\"x\"\n" + page, "line 2: page before the common line"},
        {"info face=\"x\"\n", "no common line"},
        {"common lineHeight=abc base=1\n", "line 1: bad or missing lineHeight"},
        {"common lineHeight=0 base=1\n", "line 1: lineHeight must be above 0"},
        {"common lineHeight=40 base=30 pages=2000000000\n", "line 1: page count out of range"},
        {common + "page id=3 file=\"f.png\"\n", "line 2: page id out of range"},
        {common + "page id=0\n", "line 2: page without a file"},
        {"common lineHeight=40 base=30 pages=2\n" + page, "page 1 has no file"},
        {common + page + "char id=65 x=0 y=0 width=-1 height=4 xoffset=0 yoffset=0 xadvance=5",
         "line 3: negative glyph rectangle"},
        {common + page + glyph + " page=4", "line 3: glyph on a page that does not exist"},
        {common + page + "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=1e99",
         "line 3: bad or missing xadvance"},
        {common + page + "char id=65 x=0 y=0 width=4 height=4 xoffset=nan yoffset=0 xadvance=1",
         "line 3: bad or missing xoffset"},
        {common + page + "char id=6.5 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=1",
         "line 3: bad or missing id"},
        {common + page + "kerning first=1 second=2 amount=x", "line 3: bad or missing amount"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(parseBitmapFont(c.text, "f.fnt", &why)) << c.text;
        EXPECT_EQ(why, c.reason) << c.text;
    }
}

TEST(BitmapFont, GlyphCountIsCapped) {
    std::string text = "common lineHeight=10 base=8 pages=1\npage id=0 file=\"f.png\"\n";
    for (int id = 0; id <= 65536; ++id)
        text += "char id=" + std::to_string(id) +
                " x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n";
    std::string why;
    EXPECT_FALSE(parseBitmapFont(text, "f.fnt", &why));
    EXPECT_EQ(why, "line 65539: too many glyphs");
}

using FontCacheTest = AssetDirTest;

TEST_F(FontCacheTest, LoadsOncePerPathAndWarnsOnce) {
    write("fonts/score.fnt", kFont);
    write("fonts/bad.fnt", "common lineHeight=x\n");
    const BitmapFont* font = loadBitmapFont("fonts/score.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pages.at(1), "fonts/score font 2.png");
    // The same pointer comes back, so the second call did not parse the file again.
    EXPECT_EQ(loadBitmapFont("fonts/score.fnt"), font);
    // The second round must fail like the first but add no warnings.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loadBitmapFont("fonts/none.fnt"), nullptr);
        EXPECT_EQ(loadBitmapFont("fonts/bad.fnt"), nullptr);
    }
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "missing font: fonts/none.fnt",
                            "bad font fonts/bad.fnt: line 1: bad or missing lineHeight"}));
}

}  // namespace
}  // namespace tdm::testing
