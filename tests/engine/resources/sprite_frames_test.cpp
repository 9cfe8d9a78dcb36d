/*
 * These tests build sprite sheet plists as strings and follow them through parsing and then
 * through the frame cache. The parser tests check that four sheet formats yield the same frame,
 * how the texture path is chosen, and which message a bad sheet gives. The cache tests write
 * sheets to an asset directory, load them by path and look frames up by name. They depend on the
 * order of the calls, since asking for a sheet again changes who owns a shared name but does not
 * read the file again.
 */
#include "engine/resources/sprite_frames.h"

#include "tests/engine/resources/asset_dir.h"

namespace tdm::testing {
namespace {

// A sheet plist with one frame dictionary per entry of `frames` ("name", "<key>..</key>...").
std::string sheet(int format, const std::vector<std::pair<std::string, std::string>>& frames,
                  const std::string& metadataExtra = "") {
    // Names, bodies and extra metadata are pasted in without escaping, so callers must pass text
    // that is already valid XML. The extra metadata lands beside the format key, inside the
    // metadata dictionary.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>frames</key><dict>";
    for (const auto& [name, body] : frames)
        xml += "<key>" + name + "</key><dict>" + body + "</dict>";
    xml += "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer>" + metadataExtra + "</dict></dict></plist>";
    return xml;
}

std::string str(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><string>" + value + "</string>";
}
// The value is text rather than a number so that a test can also write something like "abc" or
// "inf" into a real element.
std::string real(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><real>" + value + "</real>";
}

TEST(ParseSpriteSheet, ReadsEachFormat) {
    // The same frame written the way each format writes it: at (2, 4) in the texture, 30 x 40,
    // offset (1, -2) in a 34 x 48 original.
    const std::string format0 = real("x", "2") + real("y", "4") + real("width", "30") +
                                real("height", "40") + real("offsetX", "1") +
                                real("offsetY", "-2") + real("originalWidth", "34") +
                                real("originalHeight", "48");
    const std::string format1 =
        str("frame", "{{2,4},{30,40}}") + str("offset", "{1,-2}") + str("sourceSize", "{34,48}");
    // The spaces after the commas are deliberate input: format 1 above writes the same rectangle
    // without them, and both must read alike.
    const std::string format2 = str("frame", "{{2, 4}, {30, 40}}") + str("offset", "{1,-2}") +
                                str("sourceSize", "{34, 48}") + "<key>rotated</key><true/>";
    // The spriteSize and aliases keys go beyond what the other formats carry, and the frame must
    // come out the same with them present.
    const std::string format3 = str("textureRect", "{{2,4},{30,40}}") +
                                str("spriteOffset", "{1,-2}") + str("spriteSourceSize", "{34,48}") +
                                str("spriteSize", "{30,40}") + "<key>textureRotated</key><true/>" +
                                "<key>aliases</key><array><string>other.png</string></array>";
    struct Case {
        int format;
        // The body is held by reference, so the format strings above must outlive the table.
        const std::string& body;
        bool rotated;
    };
    const Case cases[] = {
        {0, format0, false}, {1, format1, false}, {2, format2, true}, {3, format3, true}};
    for (const Case& c : cases) {
        std::string why;
        auto parsed =
            parseSpriteSheet(sheet(c.format, {{"wound1.png", c.body}}), "op/s.plist", &why);
        ASSERT_TRUE(parsed) << c.format << ": " << why;
        ASSERT_EQ(parsed->frames.size(), 1u);
        const SpriteFrame& f = parsed->frames[0];
        EXPECT_EQ(f.name, "wound1.png");
        // The rectangle is expected as written even for the rotated formats: 30 by 40 is not
        // swapped to 40 by 30.
        EXPECT_EQ(f.rect, Rect(2, 4, 30, 40)) << c.format;
        EXPECT_EQ(f.offset, Vec2(1, -2)) << c.format;
        EXPECT_EQ(f.originalSize, Size(34, 48)) << c.format;
        EXPECT_EQ(f.rotated, c.rotated) << c.format;
        EXPECT_EQ(f.texture, "op/s.png");
    }
}

TEST(ParseSpriteSheet, FindsTheTexture) {
    const std::string frame = str("frame", "{{0,0},{1,1}}");
    struct Case {
        const char* plistPath;
        std::string metadata;
        const char* texture;
    };
    // Without a name in the metadata, the texture is the plist's own path with its extension
    // replaced by .png, or with .png added if it has none. A name from the metadata is taken
    // relative to the plist's folder, so atlas.png beside a/b/sheet.plist becomes a/b/atlas.png.
    const Case cases[] = {
        {"a/b/sheet.plist", "", "a/b/sheet.png"},
        {"sheet", "", "sheet.png"},
        {"a/b/sheet.plist", str("textureFileName", "atlas.png"), "a/b/atlas.png"},
        {"a/b/sheet.plist", str("realTextureFileName", "real.png"), "a/b/real.png"},
        {"sheet.plist", str("textureFileName", "../up.png"), "../up.png"},
    };
    for (const Case& c : cases) {
        // No error string is passed here, which the parser has to accept.
        auto parsed = parseSpriteSheet(sheet(2, {{"f.png", frame}}, c.metadata), c.plistPath);
        ASSERT_TRUE(parsed) << c.plistPath;
        EXPECT_EQ(parsed->texture, c.texture);
        EXPECT_EQ(parsed->frames.at(0).texture, c.texture);
    }
}

TEST(ParseSpriteSheet, NonsenseIsMalformed) {
    const std::string good = str("frame", "{{0,0},{8,8}}");
    struct Case {
        std::string xml;
        const char* reason;
    };
    // One bad frame refuses the whole sheet, even after a good one, as the row with b.png shows.
    // Keys such as offset may be absent, but once present they must parse. Numbers must be finite,
    // and nothing may follow the closing brace.
    const Case cases[] = {
        {"<plist><dict>", "not XML: "},
        {"<plist><array/></plist>", "no top-level dictionary"},
        {"<plist><dict><key>metadata</key><dict/></dict></plist>", "no frames dictionary"},
        {sheet(7, {{"a.png", good}}), "unsupported format 7"},
        {sheet(2, {{"a.png", good}, {"b.png", str("frame", "{{0,0},{8}}")}}),
         "frame \"b.png\": bad or missing frame"},
        {sheet(2, {{"a.png", str("frame", "{{0,0},{-8,8}}")}}),
         "frame \"a.png\": negative size in frame"},
        {sheet(2, {{"a.png", str("frame", "{{0,0},{8,8}}x")}}),
         "frame \"a.png\": bad or missing frame"},
        {sheet(2, {{"a.png", str("frame", "{{nan,0},{8,8}}")}}),
         "frame \"a.png\": bad or missing frame"},
        {sheet(2, {{"a.png", good + str("offset", "{1,x}")}}), "frame \"a.png\": bad offset"},
        {sheet(2, {{"a.png", good + str("sourceSize", "{-1,8}")}}),
         "frame \"a.png\": negative source size"},
        {sheet(2, {{"a.png", good + str("rotated", "maybe")}}), "frame \"a.png\": bad rotated"},
        {sheet(0, {{"a.png",
                    real("x", "0") + real("y", "0") + real("width", "abc") + real("height", "2")}}),
         "frame \"a.png\": bad or missing width"},
        {sheet(0, {{"a.png",
                    real("x", "0") + real("y", "0") + real("width", "1") + real("height", "inf")}}),
         "frame \"a.png\": bad or missing height"},
        {sheet(0, {{"a.png", real("x", "0") + real("y", "0") + real("width", "1") +
                                 real("height", "1") + real("originalWidth", "-4")}}),
         "frame \"a.png\": negative originalWidth"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(parseSpriteSheet(c.xml, "s.plist", &why)) << c.xml;
        // The reason has to match only from the start, so the first row fixes just the "not XML: "
        // prefix and leaves the details to the reader's own tests.
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why << " / expected " << c.reason;
    }
}

class FrameCacheTest : public AssetDirTest {
protected:
    // The tests use the cache that instance() returns instead of building their own, so what they
    // load goes into that object.
    SpriteFrameCache& cache = SpriteFrameCache::instance();
};

TEST_F(FrameCacheTest, LoadsASheetOnce) {
    write("op/snatch.plist", sheet(2, {{"top1.png", str("frame", "{{0,0},{10,20}}")},
                                       {"top2.png", str("frame", "{{10,0},{10,20}}")}}));
    cache.addSpriteFramesWithFile("op/snatch.plist");
    const SpriteFrame* top2 = cache.spriteFrameByName("top2.png");
    // The checks that follow read through this pointer, so a missing frame must end the test here.
    ASSERT_NE(top2, nullptr);
    EXPECT_EQ(top2->rect, Rect(10, 0, 10, 20));
    EXPECT_EQ(top2->texture, "op/snatch.png");
    EXPECT_EQ(cache.spriteFrameByName("top3.png"), nullptr);

    // Asking again does not go back to the file.
    write("op/snatch.plist", sheet(2, {{"top3.png", str("frame", "{{0,0},{1,1}}")}}));
    // The file now lists only top3.png, so finding that name after this call would mean the sheet
    // had been read a second time.
    cache.addSpriteFramesWithFile("op/snatch.plist");
    EXPECT_EQ(cache.spriteFrameByName("top3.png"), nullptr);
    // Comparing addresses, not contents, shows that a pointer taken before the repeated call still
    // refers to the cached frame.
    EXPECT_EQ(cache.spriteFrameByName("top2.png"), top2);
    // This also covers the lookups of top3.png: an unknown name gives null without a warning.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(FrameCacheTest, TheSheetAskedForLastOwnsASharedFrameName) {
    // Two storylines' stitch sheets both have an "f1.png"; each scene must see its own.
    write("bone/stitches.plist", sheet(2, {{"f1.png", str("frame", "{{0,0},{140,400}}")}}));
    write("hand/stitches.plist", sheet(2, {{"f1.png", str("frame", "{{0,0},{300,60}}")}}));
    cache.addSpriteFramesWithFile("hand/stitches.plist");
    const SpriteFrame* f1 = cache.spriteFrameByName("f1.png");
    ASSERT_NE(f1, nullptr);
    // The pointer taken from the hand sheet is not looked up again, so the next check passes only
    // if the cache updates that frame in place.
    cache.addSpriteFramesWithFile("bone/stitches.plist");
    EXPECT_EQ(f1->texture, "bone/stitches.png");
    // This sheet is already loaded, yet the call must still hand f1.png back to it. A cache that
    // returned early for known paths would leave the bone texture in place.
    cache.addSpriteFramesWithFile("hand/stitches.plist");
    EXPECT_EQ(cache.spriteFrameByName("f1.png"), f1);  // the same frame object, kept valid
    EXPECT_EQ(f1->texture, "hand/stitches.png");
    // The size changes from 140 by 400 back to 300 by 60, so the whole frame follows the sheet and
    // not just its texture path.
    EXPECT_EQ(f1->rect, Rect(0, 0, 300, 60));
}

TEST_F(FrameCacheTest, MissingOrMalformedSheetAddsNothing) {
    // The valid frame comes first, so a cache that stored frames while still parsing would leave
    // good.png behind when the height of -4 is refused.
    write("bad.plist", sheet(2, {{"good.png", str("frame", "{{0,0},{4,4}}")},
                                 {"bad.png", str("frame", "{{0,0},{4,-4}}")}}));
    // The second round repeats both failures, and the list below still expects one warning for
    // each path, so a failed sheet is reported once.
    for (int i = 0; i < 2; ++i) {
        cache.addSpriteFramesWithFile("gone.plist");
        cache.addSpriteFramesWithFile("bad.plist");
    }
    EXPECT_EQ(cache.spriteFrameByName("good.png"), nullptr);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "missing sprite sheet: gone.plist",
                  "bad sprite sheet bad.plist: frame \"bad.png\": negative size in frame"}));
}

}  // namespace
}  // namespace tdm::testing
