/*
 * Checks that an image's size is read from the first bytes of a PNG file, and that the lookup by
 * path remembers its answer. The header tests feed bytes straight to the parser, while the lookup
 * tests write files and change them underneath the cache. A failure gives an empty result with a
 * reason or a single warning.
 */
#include "engine/resources/image.h"

#include "tests/engine/resources/asset_dir.h"

namespace tdm::testing {
namespace {

TEST(PngSize, ReadsTheHeaderAndRejectsJunk) {
    struct Case {
        const char* label;
        std::string bytes;
        std::optional<Size> size;
        const char* reason;
    };
    std::string good = pngHeader(3, 5);
    std::string badSignature = good;
    badSignature[1] = 'Q';
    // The limit is inclusive: 16384 passes and 16385 fails. The truncated case keeps 24 of 33
    // bytes, which is signature, length, type, width and height, and is still refused because the
    // rest of the header is missing.
    const Case cases[] = {
        {"good", good, Size(3, 5), ""},
        {"largest", pngHeader(16384, 16384), Size(16384, 16384), ""},
        {"empty", "", std::nullopt, "not a PNG file (bad signature)"},
        {"signature", badSignature, std::nullopt, "not a PNG file (bad signature)"},
        {"truncated", good.substr(0, 24), std::nullopt, "truncated header"},
        {"not IHDR", pngHeader(3, 5, "IDAT"), std::nullopt, "first chunk is not IHDR"},
        {"IHDR length", pngHeader(3, 5, "IHDR", 12), std::nullopt, "first chunk is not IHDR"},
        {"zero width", pngHeader(0, 5), std::nullopt, "zero width or height"},
        {"zero height", pngHeader(5, 0), std::nullopt, "zero width or height"},
        {"too wide", pngHeader(16385, 5), std::nullopt, "width or height above 16384"},
        {"huge", pngHeader(0xFFFFFFFF, 0xFFFFFFFF), std::nullopt, "width or height above 16384"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(pngSize(c.bytes, &why), c.size) << c.label;
        EXPECT_EQ(why, c.reason) << c.label;
    }
}

using ImageSizeTest = AssetDirTest;

TEST_F(ImageSizeTest, ReadsAndCachesPerPath) {
    write("ui/button.png", pngHeader(120, 80) + std::string(1000, '\x55'));
    EXPECT_EQ(imageSize("ui/button.png"), Size(120, 80));
    // The file now says 1 x 1, but the old size stays until the cache is cleared, so a changed
    // image needs `clearImageCache()` to be noticed.
    write("ui/button.png", pngHeader(1, 1));
    EXPECT_EQ(imageSize("ui/button.png"), Size(120, 80));  // cached
    EXPECT_FALSE(imageSize("ui/Button.png"));              // a different path
    clearImageCache();
    EXPECT_EQ(imageSize("ui/button.png"), Size(1, 1));
}

TEST_F(ImageSizeTest, MissingOrBadImageWarnsOnce) {
    // Longer than a PNG header, so length can't be what gets it refused.
    write("junk.png", "GIF89a and more bytes than a header needs.....");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(imageSize("nothing.png"));
        EXPECT_FALSE(imageSize("junk.png"));
    }
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"missing image: nothing.png",
                                        "bad image junk.png: not a PNG file (bad signature)"}));
}

}  // namespace
}  // namespace tdm::testing
