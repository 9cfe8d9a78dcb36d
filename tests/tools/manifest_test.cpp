/*
 * Feeds small tab-separated texts to parseManifest and checks what comes back. Good text must give
 * a manifest with its images, sheets and their frames, particles, fonts, sounds and music filled
 * in, along with the roles written after a size. Bad text must give no manifest at all, only
 * messages that name the line. Two parameterised suites hold one bad line or one bad path per
 * case, so a failing case points at a single rule.
 */
#include "tools/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tdm::tools {
namespace {

TEST(Manifest, ReadsEveryKindWithSpacesCommentsAndAlignedColumns) {
    const std::string text =
        "# every path the game names\n"
        "\n"
        "image\tmain/bg.png\t640x960\r\n"
        "frame\tcheckup scene/wound.plist\twound1.png\t120x80\n"  // before its sheet
        "sheet\t\tcheckup scene/wound.plist\tcheckup scene/wound.png\n"
        "frame\tcheckup scene/wound.plist\twound2.png\t60x90\n"
        "   # an indented comment\n"
        "sheet\tinjectionsheet.plist\n"
        "particle\trainbow magicals.plist\tburst\n"
        "particle\twater/shower.plist\tshower\n"
        "particle\tglow.plist\tsparkle\n"
        "particle\tplain.plist\n"
        "font\tfonts/score.fnt\n"
        "sound\tsounds/click.mp3\n"
        "music\tsounds/backgruondmusic.mp3";  // no final newline

    std::vector<std::string> errors;
    auto m = parseManifest(text, &errors);
    // Stops the test here on failure, because the checks below dereference the result; the first
    // parse error is printed as the reason.
    ASSERT_TRUE(m) << (errors.empty() ? "" : errors.front());

    ASSERT_EQ(m->images.size(), 1u);
    EXPECT_EQ(m->images[0].path, "main/bg.png");
    EXPECT_EQ(m->images[0].size, (PixelSize{640, 960}));
    EXPECT_EQ(m->images[0].line, 3);

    ASSERT_EQ(m->sheets.size(), 2u);
    EXPECT_EQ(m->sheets[0].plist, "checkup scene/wound.plist");
    EXPECT_EQ(m->sheets[0].atlas, "checkup scene/wound.png");
    ASSERT_EQ(m->sheets[0].frames.size(), 2u);
    EXPECT_EQ(m->sheets[0].frames[0].name, "wound1.png");
    EXPECT_EQ(m->sheets[0].frames[1].size, (PixelSize{60, 90}));
    // Without a texture column the texture is the plist's name with ".png", as the engine reads.
    EXPECT_EQ(m->sheets[1].atlas, "injectionsheet.png");
    EXPECT_TRUE(m->sheets[1].frames.empty());

    ASSERT_EQ(m->particles.size(), 4u);
    EXPECT_EQ(m->particles[0].path, "rainbow magicals.plist");
    EXPECT_EQ(m->particles[0].style, ParticleStyle::Burst);
    EXPECT_EQ(m->particles[1].style, ParticleStyle::Shower);
    EXPECT_EQ(m->particles[2].style, ParticleStyle::Burst);  // unknown word
    EXPECT_EQ(m->particles[3].style, ParticleStyle::Burst);  // no word

    EXPECT_EQ(m->fonts.at(0).path, "fonts/score.fnt");
    EXPECT_EQ(m->sounds.at(0).path, "sounds/click.mp3");
    EXPECT_EQ(m->music.at(0).path, "sounds/backgruondmusic.mp3");
    // Frames are counted apart from assets: 1 image, 2 sheets, 4 particles, 1 font, 1 sound and 1
    // music file make 10, and a sheet counts once although it names a plist and a texture.
    EXPECT_EQ(m->assetCount(), 10u);
    EXPECT_EQ(m->frameCount(), 2u);
}

TEST(Manifest, EmptyTextIsAnEmptyManifest) {
    auto m = parseManifest("");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->assetCount(), 0u);
}

struct BadLine {
    const char* text;
    const char* expected;  // the error must contain this
};

class ManifestErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ManifestErrors, NameTheLine) {
    std::vector<std::string> errors;
    auto m = parseManifest(GetParam().text, &errors);
    EXPECT_FALSE(m);
    // One mistake must give exactly one message, with no follow-on errors from the same line.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    BadLines, ManifestErrors,
    ::testing::Values(
        BadLine{"# ok\nimgae\ta.png\t1x1\n", "line 2: unknown kind 'imgae'"},
        BadLine{"image\ta.png\n", "line 1: 'image' needs"},
        BadLine{"\nimage\ta.png\t12 x 4\n", "line 2: bad size '12 x 4'"},
        BadLine{"image\ta.png\t0x4\n", "line 1: bad size"},
        BadLine{"image\ta.png\t-3x4\n", "line 1: bad size"},
        BadLine{"image\ta.png\t99999x4\n", "line 1: bad size"},
        BadLine{"image\ta.png\t4x4px\n", "line 1: bad size"},
        // A space instead of a tab leaves one field holding everything.
        BadLine{"image a.png 4x4\n", "line 1: unknown kind 'image a.png 4x4'"},
        BadLine{"font\ta.fnt\textra\n", "line 1: 'font' needs a path and nothing else"},
        BadLine{"sheet\ts.plist\n\nframe\tother.plist\tf.png\t2x2\n",
                "line 3: frame 'f.png' belongs to 'other.plist', which has no 'sheet' line"},
        BadLine{"sheet\ts.plist\nframe\ts.plist\tf.png\t2x2\nframe\ts.plist\tf.png\t2x2\n",
                "line 3: frame 'f.png' is already in 's.plist' (line 2)"},
        BadLine{"image\ta.png\t2x2\nsound\ta.png\n",
                "line 2: 'a.png' is already declared on line 1"},
        BadLine{"sheet\ts.plist\ts.png\nimage\ts.png\t2x2\n",
                "line 2: 's.png' is already declared"},
        BadLine{"sheet\tsheets/s.plist\tother/s.png\n", "must be in the same folder"},
        BadLine{"image\ta.png\t4x4\ttool spoon\n", "line 1: 'tool' needs one of: blade,"},
        BadLine{"image\ta.png\t4x4\tgadget\n", "line 1: unknown role 'gadget'"},
        BadLine{"image\ta.png\t4x4\tpatient\n", "line 1: 'patient' needs the patient's number"},
        BadLine{"image\ta.png\t4x4\twindow 1,2\n", "line 1: 'window' takes nothing or"},
        BadLine{"image\ta.png\t4x4\tgerm 3\n", "line 1: 'germ' takes no further words"},
        BadLine{"sheet\ts.plist\nframe\ts.plist\tf.png\t2x2\tbutton\n",
                "line 2: 'button' needs one of: play,"}));

TEST(Manifest, RolesAreOptionalAndCarryTheirWords) {
    auto m = parseManifest(
        "image\tplain.png\t10x10\n"
        "image\tknife.png\t60x200\ttool scalpel\n"
        "image\tmachine.png\t661x671\twindow 130,335 451x201\n"
        "sheet\ts.plist\n"
        "frame\ts.plist\tf.png\t2x2\tpatient 3\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->images[0].role.role, Role::BySize);
    EXPECT_EQ(m->images[1].role.role, Role::Tool);
    EXPECT_EQ(m->images[1].role.subject, "scalpel");
    // The window is optional, so it must be present before its fields are read. "130,335 451x201"
    // is x,y and then width x height, which is why the height is 201.
    ASSERT_TRUE(m->images[2].role.window);
    EXPECT_EQ(m->images[2].role.window->x, 130);
    EXPECT_EQ(m->images[2].role.window->height, 201);
    EXPECT_EQ(m->sheets[0].frames[0].role.role, Role::Patient);
    EXPECT_EQ(m->sheets[0].frames[0].role.subject, "3");
}

// The manifest decides where the generator writes: nothing in it may point outside the pack.
class UnsafePaths : public ::testing::TestWithParam<const char*> {};

TEST_P(UnsafePaths, AreRefused) {
    std::string text = std::string("image\t") + GetParam() + "\t4x4\n";
    std::vector<std::string> errors;
    EXPECT_FALSE(parseManifest(text, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 1: "), std::string::npos);
    // The path check is also called directly, so that it and the parser refuse the same paths.
    EXPECT_FALSE(isSafeAssetPath(GetParam()));
}

// The cases are an absolute path, a climb at the start, a climb hidden behind a folder
// ("main/../../outside.png" goes into main, back out, then one above the pack), a trailing "..",
// empty segments and a backslash. "main/.." is refused although it would only lead back to the
// pack's own folder.
INSTANTIATE_TEST_SUITE_P(Paths, UnsafePaths,
                         ::testing::Values("/etc/tandrimo.png", "../outside.png",
                                           "main/../../outside.png", "main/..", "main//bg.png",
                                           "main/", "main\\bg.png"));

TEST(Manifest, ReportsEveryBadLineInFileOrder) {
    const char* text =
        "sheet\ts.plist\n"
        "frame\tmissing.plist\tf.png\t2x2\n"  // found only once the whole file is read
        "image\ta.png\tbig\n"
        "music\n";
    std::vector<std::string> errors;
    EXPECT_FALSE(parseManifest(text, &errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].rfind("line 2:", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("line 3:", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2].rfind("line 4:", 0), 0u) << errors[2];
}

TEST(Manifest, SafePathsKeepSpacesAndDots) {
    EXPECT_TRUE(isSafeAssetPath("checkup scene/wound.png"));
    EXPECT_TRUE(isSafeAssetPath("rainbow magicals.plist"));
    // Only a whole segment of ".." is a climb; two dots inside a name or one at its start are
    // ordinary characters.
    EXPECT_TRUE(isSafeAssetPath("a/.hidden/b..c.png"));
}

}  // namespace
}  // namespace tdm::tools
