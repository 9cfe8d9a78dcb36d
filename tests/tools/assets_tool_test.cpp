/*
 * Makes asset packs from small manifests in a temporary folder, then reads them back or audits
 * them. The made files go through the engine's own parsers, SDL_image and a small WAV reader;
 * other tests alter a pack, an archive or the manifest and compare the audit's report with the
 * expected lines. The exit codes matter as much as the text: 0 for a pack that passes, even with
 * notes, 1 for missing or malformed files, 2 for an unusable manifest or archive. The fixture
 * gives its tests separate folders, and the table of damages shares one pack that is copied before
 * it is altered.
 */
#include "tools/assets_tool.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/resources/assets.h"
#include "engine/resources/bitmap_font.h"
#include "engine/resources/image.h"
#include "engine/resources/particle_config.h"
#include "engine/resources/sprite_frames.h"
#include "tests/engine/resources/zip_fixture.h"
#include "tools/canvas.h"
#include "tools/manifest.h"

namespace tdm::tools {
namespace {

namespace fs = std::filesystem;

// Fields are separated by tabs, so paths may hold spaces. Several tests count on this text: 3
// images, 1 sheet, 2 particles, 1 font, 2 sounds and 1 music file are the 10 assets in the report,
// while the 3 frames belong to their sheet and are not counted.
constexpr const char* kSample =
    "# a small pack with one of everything\n"
    "image\tmain/bg.png\t640x960\n"
    "image\tcheckup scene/blade.png\t120x80\n"
    "image\ttips/tip.png\t6x6\n"
    "sheet\tcheckup scene/wound.plist\tcheckup scene/wound.png\n"
    "frame\tcheckup scene/wound.plist\twound1.png\t120x80\n"
    "frame\tcheckup scene/wound.plist\twound2.png\t60x90\n"
    "frame\tcheckup scene/wound.plist\t1.png\t30x30\n"
    "particle\trainbow magicals.plist\tburst\n"
    "particle\twater/shower.plist\tshower\n"
    "font\tfonts/score.fnt\n"
    "sound\tsounds/click.mp3\n"
    "sound\tsounds/pop.wav\n"
    "music\tsounds/backgruondmusic.mp3\n";

// A file that cannot be opened gives an empty string, not an error, so its absence shows up as a
// failed parse in the caller.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file; the stream closes on return, so a check that follows sees all the
// bytes.
void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Result {
    int code;
    std::string out, err;
};

class AssetsTool : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel runs apart. The names of table tests contain
        // slashes, so this can be a nested path, which is why create_directories is used below.
        root_ = fs::temp_directory_path() / ("tdm-assets-" + std::to_string(::getpid()) + "-" +
                                             info->test_suite_name() + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path pack(const std::string& name = "pack") const { return root_ / name; }

    // Static, like check(), so that DamagedPack can make its shared pack before any fixture object
    // exists.
    static Result make(const std::string& manifest, const fs::path& dir) {
        std::ostringstream out, err;
        int code = assetsMake(manifest, dir, out, err);
        return {code, out.str(), err.str()};
    }
    static Result check(const std::string& manifest, const fs::path& dir) {
        std::ostringstream out, err;
        int code = assetsCheck(manifest, dir, out, err);
        return {code, out.str(), err.str()};
    }

    fs::path root_;
};

TEST_F(AssetsTool, MadePackPassesItsOwnCheck) {
    Result made = make(kSample, pack());
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_NE(
        made.out.find("3 images, 1 sheets (3 frames), 2 particles, 1 fonts, 2 sounds, 1 music"),
        std::string::npos)
        << made.out;

    Result checked = check(kSample, pack());
    EXPECT_EQ(checked.code, 0) << checked.out << checked.err;
    // Comparing the whole output, instead of searching it, also proves that no problem or note was
    // printed before the summary.
    EXPECT_EQ(checked.out, "checked 10 assets: 0 missing, 0 malformed, 0 notes\n");
}

TEST_F(AssetsTool, FilesAreWhatTheEngineReads) {
    ASSERT_EQ(make(kSample, pack()).code, 0);

    auto size = pngSize(readAll(pack() / "checkup scene/blade.png"));
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, Size(120, 80));

    // The plist names its texture as plain wound.png. The path given as second argument supplies
    // the folder that the parsed name starts with.
    auto sheet = parseSpriteSheet(readAll(pack() / "checkup scene/wound.plist"),
                                  "checkup scene/wound.plist");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->texture, "checkup scene/wound.png");
    ASSERT_EQ(sheet->frames.size(), 3u);
    // This holds only if frames keep the manifest's order: sorted by name, 1.png would come first
    // and wound1.png would be at index 1.
    EXPECT_EQ(sheet->frames[1].name, "wound2.png");
    EXPECT_EQ(sheet->frames[1].originalSize, Size(60, 90));
    EXPECT_EQ(sheet->frames[1].rect.size, Size(60, 90));
    EXPECT_FALSE(sheet->frames[1].rotated);

    auto burst =
        parseParticleConfig(readAll(pack() / "rainbow magicals.plist"), "rainbow magicals.plist");
    ASSERT_TRUE(burst);
    EXPECT_TRUE(burst->additive);
    EXPECT_GT(burst->duration, 0);    // a burst ends by itself
    EXPECT_GE(burst->angleVar, 180);  // all the way round
    EXPECT_GT(burst->startColorVar.r + burst->startColorVar.g + burst->startColorVar.b, 0);
    EXPECT_TRUE(fs::exists(pack() / burst->texture));

    auto shower = parseParticleConfig(readAll(pack() / "water/shower.plist"), "water/shower.plist");
    ASSERT_TRUE(shower);
    EXPECT_EQ(shower->duration, -1);
    EXPECT_FLOAT_EQ(shower->angle, 270);  // straight down
    EXPECT_LT(shower->gravity.y, 0);
    EXPECT_EQ(shower->texture.rfind("water/", 0), 0u);

    auto font = parseBitmapFont(readAll(pack() / "fonts/score.fnt"), "fonts/score.fnt");
    ASSERT_TRUE(font);
    ASSERT_EQ(font->pages.size(), 1u);
    EXPECT_TRUE(fs::exists(pack() / font->pages[0]));
    EXPECT_GE(font->lineHeight, font->base);
    std::vector<PlacedGlyph> glyphs;
    // Ten characters, one of them a space, so nine glyphs are expected.
    Size text = layoutText(*font, "Score: 42!", glyphs);
    EXPECT_EQ(glyphs.size(), 9u);  // every character but the space has a picture
    EXPECT_GT(text.width, 0);
    EXPECT_EQ(text.height, font->lineHeight);
    for (const PlacedGlyph& g : glyphs) EXPECT_GE(g.quad.minY(), 0);  // nothing below the line
}

TEST_F(AssetsTool, SameManifestGivesIdenticalBytes) {
    ASSERT_EQ(make(kSample, pack("a")).code, 0);
    ASSERT_EQ(make(kSample, pack("b")).code, 0);
    // Keyed by path relative to each pack, so the comparison covers which files exist as well as
    // what they hold.
    std::map<std::string, std::string> a, b;
    for (auto& e : fs::recursive_directory_iterator(pack("a")))
        if (e.is_regular_file()) a[fs::relative(e.path(), pack("a")).string()] = readAll(e.path());
    for (auto& e : fs::recursive_directory_iterator(pack("b")))
        if (e.is_regular_file()) b[fs::relative(e.path(), pack("b")).string()] = readAll(e.path());
    // Three images, a sheet and its texture, two particles with a texture each, a font and its
    // page, and three sound files make 14. The floor keeps two empty packs from passing as equal.
    EXPECT_GE(a.size(), 14u);
    // EXPECT_EQ would print the binary contents on failure, so the maps are compared inside
    // EXPECT_TRUE.
    EXPECT_TRUE(a == b);
}

// One row of the damage table. apply changes the copy whose root it is given, and expected is only
// the beginning of a report line, so a row may stop before the parser's own wording, as
// SheetNotXml does.
struct Damage {
    const char* name;
    std::function<void(const fs::path& pack)> apply;
    const char* expected;  // the report line
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Damage; without it a failure would show the struct's raw bytes.
void PrintTo(const Damage& damage, std::ostream* os) {
    *os << damage.name;
}

// A line of the report that starts with `prefix`.
bool hasLine(const std::string& report, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of a line, so a prefix in
    // the middle of one does not count.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

class DamagedPack : public AssetsTool, public ::testing::WithParamInterface<Damage> {
protected:
    // One pack made for the whole table; each case damages a copy of it.
    static void SetUpTestSuite() {
        // Kept beside the test folders and not under root_, which is not set yet at this point and
        // is removed after each case.
        pristine_ =
            fs::temp_directory_path() / ("tdm-assets-" + std::to_string(::getpid()) + "-pristine");
        fs::remove_all(pristine_);
        ASSERT_EQ(make(kSample, pristine_).code, 0);
    }
    static void TearDownTestSuite() { fs::remove_all(pristine_); }

    static inline fs::path pristine_;
};

TEST_P(DamagedPack, IsReportedAndFailsTheCheck) {
    fs::copy(pristine_, pack(), fs::copy_options::recursive);
    GetParam().apply(pack());
    Result checked = check(kSample, pack());
    EXPECT_EQ(checked.code, 1);
    EXPECT_TRUE(hasLine(checked.out, GetParam().expected)) << checked.out;
    // The audit has to go on to its summary and still count all ten assets after meeting the
    // damage.
    EXPECT_TRUE(hasLine(checked.out, "checked 10 assets: ")) << checked.out;
}

std::string cutPlistEntry(std::string xml, const std::string& key) {
    // Drops "<key>KEY</key>" and the <dict> after it.
    std::size_t start = xml.find("<key>" + key + "</key>");
    // The 7 is the length of the closing tag, which is cut too. The first one found ends the cut,
    // so an entry with a dict nested inside would be cut short. If the key is not there, erase
    // throws, so the case fails instead of leaving the sheet undamaged.
    std::size_t end = xml.find("</dict>", start) + 7;
    return xml.erase(start, end - start);
}

// The lambda at the end makes each row's name part of the test's name, so names must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Problems, DamagedPack,
    ::testing::Values(
        Damage{"DeletedImage", [](const fs::path& p) { fs::remove(p / "checkup scene/blade.png"); },
               "missing: checkup scene/blade.png"},
        Damage{"CorruptPngHeader",
               [](const fs::path& p) {
                   std::string png = readAll(p / "main/bg.png");
                   // Byte 1 is the P of the PNG signature, so the file no longer counts as a PNG
                   // at all.
                   png[1] = 'X';
                   writeAll(p / "main/bg.png", png);
               },
               "malformed: main/bg.png: not a PNG file (bad signature)"},
        Damage{"TruncatedPngBody",
               [](const fs::path& p) {
                   std::string png = readAll(p / "main/bg.png");
                   // The header at the front survives and still gives the right size; only
                   // decoding the pixels can find the loss.
                   writeAll(p / "main/bg.png", png.substr(0, png.size() / 2));
               },
               "malformed: main/bg.png: cannot decode the pixels"},
        Damage{"FrameRemoved",
               [](const fs::path& p) {
                   auto plist = p / "checkup scene/wound.plist";
                   // The texture stays whole, so the report is about the one frame and not about
                   // the image.
                   writeAll(plist, cutPlistEntry(readAll(plist), "wound2.png"));
               },
               "missing: checkup scene/wound.plist: frame wound2.png"},
        Damage{"AtlasDeleted", [](const fs::path& p) { fs::remove(p / "checkup scene/wound.png"); },
               "missing: checkup scene/wound.png (named by checkup scene/wound.plist)"},
        Damage{"SheetNotXml",
               [](const fs::path& p) { writeAll(p / "checkup scene/wound.plist", "{frames}"); },
               "malformed: checkup scene/wound.plist: "},
        Damage{"ParticleBadNumber",
               [](const fs::path& p) {
                   std::string xml = readAll(p / "water/shower.plist");
                   // Finds the first number after the speed key. The 6 below is the length of the
                   // opening tag, so the word lands in front of the digits: 90 would become
                   // fast90.
                   std::size_t at = xml.find("<real>", xml.find("<key>speed</key>"));
                   writeAll(p / "water/shower.plist", xml.insert(at + 6, "fast"));
               },
               "malformed: water/shower.plist: bad number for speed"},
        Damage{"FontPageDeleted", [](const fs::path& p) { fs::remove(p / "fonts/score_0.png"); },
               "missing: fonts/score_0.png (named by fonts/score.fnt)"},
        Damage{"SoundDeleted", [](const fs::path& p) { fs::remove(p / "sounds/pop.wav"); },
               "missing: sounds/pop.wav"},
        Damage{"MusicEmpty",
               [](const fs::path& p) { writeAll(p / "sounds/backgruondmusic.mp3", ""); },
               "malformed: sounds/backgruondmusic.mp3: empty file"},
        Damage{"FolderWhereAFileShouldBe",
               [](const fs::path& p) {
                   // The name still exists but is no regular file, so the entry is malformed and
                   // not missing.
                   fs::remove(p / "sounds/click.mp3");
                   fs::create_directory(p / "sounds/click.mp3");
               },
               "malformed: sounds/click.mp3: not a file"},
        // A real pack's sheet may name any texture; the audit never opens one outside the pack.
        Damage{"TextureOutsideThePack",
               [](const fs::path& p) {
                   auto plist = p / "checkup scene/wound.plist";
                   std::string xml = readAll(plist);
                   std::size_t at = xml.find("<string>wound.png</string>");
                   // The 26 is the length of the string element being replaced. The first .. only
                   // cancels the sheet's own folder; the other two climb out of the pack.
                   writeAll(plist, xml.replace(at, 26, "<string>../../../x.png</string>"));
               },
               "malformed: checkup scene/wound.plist: names 'checkup scene/../../../x.png', "
               "which is outside the pack"},
        Damage{"FrameOutsideItsTexture",
               [](const fs::path& p) {
                   auto plist = p / "checkup scene/wound.plist";
                   std::string xml = readAll(plist);
                   std::size_t at = xml.find("<key>frame</key>");
                   // The 10 skips the tag and both braces, so the 9 goes in front of the first
                   // frame's x: 2 would become 92. The frame keeps its size and so runs over the
                   // texture's edge.
                   at = xml.find("<string>{{", at) + 10;
                   writeAll(plist, xml.insert(at, "9"));
               },
               "malformed: checkup scene/wound.plist: frame wound1.png lies outside its"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AssetsTool, DifferencesThatStillWorkAreNotes) {
    ASSERT_EQ(make(kSample, pack()).code, 0);
    // A real picture of another size, and a sound in a format the audit does not know.
    ASSERT_TRUE(savePng(Canvas(100, 80), pack() / "checkup scene/blade.png", nullptr));
    writeAll(pack() / "sounds/click.mp3", "fLaC....");
    // Here the manifest changes and not the pack, so the sheet on disk stays consistent and only
    // the two sizes disagree. The 16 below is the length of the text being replaced.
    std::string bigger = std::string(kSample);
    bigger.replace(bigger.find("wound2.png\t60x90"), 16, "wound2.png\t64x90");

    Result checked = check(bigger, pack());
    EXPECT_EQ(checked.code, 0) << checked.out;
    EXPECT_NE(checked.out.find("note: checkup scene/blade.png is 100x80, manifest says 120x80\n"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(
        checked.out.find(
            "note: checkup scene/wound.plist: frame wound2.png is 60x90, manifest says 64x90\n"),
        std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("note: sounds/click.mp3 is not WAV or MP3"), std::string::npos);
    // One note each for the picture's size, the frame's size and the sound's format; none of them
    // alters the exit code.
    EXPECT_NE(checked.out.find("0 missing, 0 malformed, 3 notes\n"), std::string::npos);
}

TEST_F(AssetsTool, BadManifestWritesNothingAndNamesTheLine) {
    // The first line is valid and the second lacks its size.
    const std::string bad = "image\tmain/bg.png\t640x960\nimage\tmain/logo.png\n";
    Result made = make(bad, pack());
    EXPECT_EQ(made.code, 2);
    EXPECT_NE(made.err.find("manifest line 2: 'image' needs"), std::string::npos) << made.err;
    EXPECT_FALSE(fs::exists(pack() / "main/bg.png"));

    Result checked = check(bad, pack());
    EXPECT_EQ(checked.code, 2);
    EXPECT_NE(checked.err.find("manifest line 2:"), std::string::npos);
}

TEST_F(AssetsTool, CheckOfAMissingFolderFails) {
    Result checked = check(kSample, pack("nowhere"));
    EXPECT_NE(checked.code, 0);
    EXPECT_NE(checked.err.find("nowhere"), std::string::npos);
}

TEST_F(AssetsTool, GeneratedCompanionsNeverOverwriteDeclaredFiles) {
    // The particle's dot and the font's page would take these names; the manifest has them.
    const std::string text =
        "image\tfx/spark_dot.png\t40x40\n"
        "particle\tfx/spark.plist\tsparks\n"
        "image\tfonts/big_0.png\t50x20\n"
        "font\tfonts/big.fnt\n";
    ASSERT_EQ(make(text, pack()).code, 0);
    // A declared picture replaced by a generated one of another size fails here, as does one that
    // was not written.
    EXPECT_EQ(pngSize(readAll(pack() / "fx/spark_dot.png")), Size(40, 40));
    EXPECT_EQ(pngSize(readAll(pack() / "fonts/big_0.png")), Size(50, 20));
    // The particle and the font still need pictures of their own under other names, or the audit
    // would report them.
    Result checked = check(text, pack());
    EXPECT_EQ(checked.code, 0) << checked.out;
}

// Reads back a generated picture, as RGBA.
class Picture {
public:
    // A picture that cannot be loaded leaves surface_ null, which ok() reports; SDL_FreeSurface
    // accepts null.
    explicit Picture(const fs::path& file) {
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        // This format puts the bytes in the order R, G, B, A on any machine, which at() relies on.
        if (raw) surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return surface_ != nullptr; }
    Rgba at(int x, int y) const {
        // Rows may be padded, so the step between them is the pitch and not width times 4. Nothing
        // is checked here: the caller needs ok() and a point inside the picture.
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Distinct opaque colours inside a box: a flat fill is 1, a labelled one more.
    std::size_t coloursIn(int x0, int y0, int x1, int y1) const {
        std::map<uint32_t, int> seen;
        // The far edges are left out, so a box of 0, 0, 6, 6 covers exactly a 6x6 picture.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba c = at(x, y);
                // Pixels that are partly transparent are skipped, so soft outlines add no colours.
                // The key is packed as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000.
                if (c.a == 255) seen[uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b]++;
            }
        return seen.size();
    }

private:
    SDL_Surface* surface_ = nullptr;
};

TEST_F(AssetsTool, PicturesAreLabelledShapes) {
    ASSERT_EQ(make(kSample, pack()).code, 0);

    Picture blade(pack() / "checkup scene/blade.png");
    ASSERT_TRUE(blade.ok());
    EXPECT_EQ(blade.at(0, 0).a, 0);  // rounded corner
    EXPECT_EQ(blade.at(60, 2).a, 255);
    EXPECT_GE(blade.coloursIn(10, 10, 110, 70), 2u);  // fill and lettering

    // A background is opaque to its corners and pale, so what is drawn on it stands out.
    Picture bg(pack() / "main/bg.png");
    ASSERT_TRUE(bg.ok());
    Rgba middle = bg.at(320, 480);
    EXPECT_EQ(bg.at(0, 0).a, 255);
    // The darkest channel is tested, so a strong colour with one or two bright channels does not
    // pass as pale.
    EXPECT_GT(std::min({middle.r, middle.g, middle.b}), 190);
    // Exactly one: lettering would add colours, and a transparent middle would give none.
    EXPECT_EQ(bg.coloursIn(40, 300, 600, 900), 1u);  // the label stays out of the middle

    // Two pictures get different colours.
    Picture frame(pack() / "checkup scene/wound.png");
    ASSERT_TRUE(frame.ok());
    EXPECT_FALSE(blade.at(60, 6) == frame.at(60, 6));

    Picture tip(pack() / "tips/tip.png");
    ASSERT_TRUE(tip.ok());
    EXPECT_EQ(tip.coloursIn(0, 0, 6, 6), 1u);  // too small for a label
}

// The zeros are what readWav returns for bytes it refuses, so a bad file fails the rate check.
struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

Wav readWav(const std::string& bytes) {
    Wav w;
    // WAV numbers are little-endian: bytes 0x22 0x56 give 0x5622, which is 22050. The casts to
    // uint8_t keep bytes above 0x7F from being sign-extended.
    auto u16 = [&](std::size_t at) { return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    // Takes only the plain 44-byte header, with the data chunk at 36 and samples from 44; a file
    // with another chunk in between comes back empty. The size test has to stay first, as the
    // reads after it assume 44 bytes.
    if (bytes.size() < 44 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 8) != "WAVEfmt ")
        return w;
    // Format 1 is uncompressed PCM, and the stated data size must match the rest of the file
    // exactly.
    if (u16(20) != 1 || bytes.substr(36, 4) != "data" || u32(40) != bytes.size() - 44) return w;
    w.channels = u16(22), w.rate = int(u32(24)), w.bits = u16(34);
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        w.samples.push_back(static_cast<int16_t>(u16(at)));
    return w;
}

// Counts one crossing per cycle of a tone, so more crossings in the same time mean a higher pitch.
// Zero counts as positive: -3, 2, 5, -1, 0 gives 2. Fewer than two samples give 0.
int upwardCrossings(const std::vector<int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST_F(AssetsTool, SoundsAreShortTonesOfTheirOwnPitchAndMusicLoops) {
    ASSERT_EQ(make(kSample, pack()).code, 0);
    // The generated files hold WAV data even under an .mp3 name, so one reader serves all three.
    Wav click = readWav(readAll(pack() / "sounds/click.mp3"));
    Wav pop = readWav(readAll(pack() / "sounds/pop.wav"));
    Wav music = readWav(readAll(pack() / "sounds/backgruondmusic.mp3"));
    for (const Wav* w : {&click, &pop, &music}) {
        EXPECT_EQ(w->rate, 22050);
        EXPECT_EQ(w->channels, 1);
        EXPECT_EQ(w->bits, 16);
    }
    // At 22050 samples a second this accepts roughly 2867 to 3748 samples.
    EXPECT_NEAR(click.samples.size() / 22050.0, 0.15, 0.02);
    EXPECT_NE(upwardCrossings(click.samples), upwardCrossings(pop.samples));
    // Gentle ends: no click when the effect starts or stops.
    EXPECT_LT(std::abs(click.samples.front()), 200);
    EXPECT_LT(std::abs(click.samples.back()), 200);

    // At least two seconds of music. This is an assertion because the lines below index the first
    // samples.
    ASSERT_GE(music.samples.size(), 22050u * 2);
    // Seamless loop: the step from the last sample back to the first is an ordinary step.
    int wrap = std::abs(music.samples.front() - music.samples.back());
    // The 64 keeps the limit above zero when the first two samples are equal. With an opening step
    // of 100, the wrap may be up to 2 * 164 = 328.
    int typical = std::abs(music.samples[1] - music.samples[0]) + 64;
    EXPECT_LE(wrap, 2 * typical);
}

// The other tests bring their own text; this one parses what embeddedManifest() returns and shows
// the first error if a line there is bad.
TEST(EmbeddedManifest, IsAValidManifest) {
    std::vector<std::string> errors;
    EXPECT_TRUE(parseManifest(embeddedManifest(), &errors))
        << (errors.empty() ? "" : errors.front());
}

}  // namespace
}  // namespace tdm::tools

namespace tdm::tools {
namespace {

TEST_F(AssetsTool, AnArchiveMadeAsAnAppPackagePassesItsOwnCheck) {
    std::ostringstream out, err;
    ASSERT_EQ(assetsMakeZip(kSample, pack("pack.zip"), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("files in " + pack("pack.zip").string()), std::string::npos);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);

    auto source = assets::Source::archive(pack("pack.zip"), std::string(""));
    ASSERT_TRUE(source);
    // Members lie under assets/, as in an Android package, though the manifest names them without
    // that prefix.
    EXPECT_EQ(source->find("assets/main/bg.png"), assets::Status::Ok);

    // The same check takes an archive in place of a folder and has to print the same summary.
    Result checked = check(kSample, pack("pack.zip"));
    EXPECT_EQ(checked.code, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, "checked 10 assets: 0 missing, 0 malformed, 0 notes\n");
}

TEST_F(AssetsTool, CheckOfAHostileArchiveReportsItsMembers) {
    ASSERT_EQ(make(kSample, pack()).code, 0);
    std::vector<testing::ZipMember> members;
    for (const auto& entry : fs::recursive_directory_iterator(pack()))
        if (entry.is_regular_file() && entry.path().filename() != "bg.png")
            members.push_back({"assets/" + entry.path().lexically_relative(pack()).generic_string(),
                               readAll(entry.path())});
    members.push_back({"assets/../../bg.png", "evil"});
    // A link in a zip stores its target as its content, so the path here is where the link points
    // and not picture data.
    members.push_back({"assets/main/bg.png", "/etc/passwd", true, false, /*link=*/true});
    testing::writeZip(pack("hostile.zip"), members);

    Result checked = check(kSample, pack("hostile.zip"));
    EXPECT_EQ(checked.code, 1);
    EXPECT_NE(checked.out.find("malformed: " + pack("hostile.zip").string() +
                               ": member 'assets/../../bg.png' leaves the archive; ignored\n"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("malformed: main/bg.png: not a file\n"), std::string::npos)
        << checked.out;

    // Neither text nor an empty file can be opened as an archive, so there is nothing to audit and
    // the code is 2, not the 1 of a pack with problems.
    for (const char* junk : {"not an archive", ""}) {
        writeAll(pack("junk.zip"), junk);
        Result r = check(kSample, pack("junk.zip"));
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("cannot read the asset archive"), std::string::npos) << r.err;
    }
}

// Each of these aborted the audit or had it read outside the pack.
TEST_F(AssetsTool, CheckReportsHostileFilesAndGoesOn) {
    ASSERT_EQ(make(kSample, pack()).code, 0);
    // The copy has the right contents but lies beside the pack, so only its location can be what
    // the audit objects to.
    fs::copy(pack() / "tips", root_ / "tips-copy", fs::copy_options::recursive);
    auto replaceWithLink = [&](const char* path, const fs::path& target) {
        // A link cannot be created over an existing name, and remove_all handles both the files
        // and the tips folder.
        fs::remove_all(pack() / path);
        fs::create_symlink(target, pack() / path);
    };
    replaceWithLink("main/bg.png", "/etc/passwd");
    replaceWithLink("fonts/score.fnt", "/proc/self/mem");
    replaceWithLink("tips", root_ / "tips-copy");  // a folder linked out of the pack
    fs::remove(pack() / "sounds/click.mp3");
    // Opening a pipe for reading waits for a writer, so the audit must look at the file's type
    // first or this test would hang.
    ASSERT_EQ(::mkfifo((pack() / "sounds/click.mp3").c_str(), 0600), 0);
    // Extends the file to 8 GiB without writing data, far over the limit. The wide type is needed
    // because the shift would overflow an int.
    fs::resize_file(pack() / "sounds/pop.wav", std::uintmax_t{8} << 30);

    Result checked = check(kSample, pack());
    EXPECT_EQ(checked.code, 1);
    for (const char* line : {
             "malformed: main/bg.png: links outside the pack; not opened\n",
             "malformed: fonts/score.fnt: links outside the pack; not opened\n",
             "malformed: tips/tip.png: links outside the pack; not opened\n",
             "malformed: sounds/click.mp3: not a file\n",
             "malformed: sounds/pop.wav: larger than the 64 MB it may be\n",
             "checked 10 assets: 0 missing, 5 malformed, 0 notes\n",
         })
        EXPECT_NE(checked.out.find(line), std::string::npos) << line << checked.out;

    // A read error (here from a process's own memory) is one more malformed file.
    Result proc = check("sound\tmem\n", "/proc/self");
    // With /proc/self as the pack, mem is a file inside it, so the rule about outside links does
    // not apply and the read is really attempted.
    EXPECT_EQ(proc.code, 1);
    EXPECT_NE(proc.out.find("malformed: mem: read error: "), std::string::npos) << proc.out;
}

}  // namespace
}  // namespace tdm::tools
