// The asset source against damaged and hostile packs, loose and zipped: whatever the pack holds,
// a read ends at once, inside the root, with a warning, and never past the caps.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "engine/resources/assets.h"
#include "tests/engine/resources/asset_dir.h"
#include "tests/engine/resources/zip_fixture.h"

namespace tdm::testing {
namespace {

namespace fs = std::filesystem;
using assets::Status;

// A complete particle file that loads when reached, so where it sits behind a refused path the
// null result comes from the path check and not from the parser.
constexpr const char* kParticle =
    "<plist><dict><key>maxParticles</key><integer>5</integer>"
    "<key>particleLifespan</key><real>1</real></dict></plist>";

// Uses the steady clock, so a change of system time during a test can't distort the measured
// delay.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class AssetSourceTest : public AssetDirTest {
protected:
    fs::path root() const { return base() / "root"; }
    // The target is stored in the link as given, so a relative one is resolved from the folder
    // that holds the link, not from the root.
    void link(const fs::path& target, std::string_view at) {
        fs::path file = root() / std::string(at);
        fs::create_directories(file.parent_path());
        fs::create_symlink(target, file);
    }
};

// Each of these hung the game, exhausted its memory or read outside the pack.
TEST_F(AssetSourceTest, HostileFilesInAFolderAreRefusedQuicklyWithAWarning) {
    // `make` runs on an emptied root, and `warned` is the full list of expected warnings in order,
    // so an extra or repeated message fails the case too.
    struct Case {
        const char* name;
        std::function<void()> make;  // puts something hostile at fx/smoke.plist
        std::vector<std::string> warned;
    };
    const std::string bad = "bad particle file fx/smoke.plist: ";
    // A link that leaves the root gives two warnings: the lookup reports the escape, then the
    // loader treats the file as missing.
    const std::string outside = "asset path outside the asset root: fx/smoke.plist";
    const std::string missing = "missing particle file: fx/smoke.plist";
    const Case cases[] = {
        {"a FIFO",
         [this] {
             fs::create_directories(root() / "fx");
             // Opening a FIFO for reading blocks until a writer appears, so the type has to be
             // known before an ordinary open.
             ASSERT_EQ(::mkfifo((root() / "fx/smoke.plist").c_str(), 0600), 0);
         },
         {bad + "not a regular file"}},
        {"a link to /dev/zero",
         [this] { link("/dev/zero", "fx/smoke.plist"); },
         {outside, missing}},
        {"an 8 GiB sparse file",
         [this] {
             // Starts with a valid file and then grows it without filling blocks. The shift is
             // done in `uintmax_t` because 8 << 30 (8589934592) doesn't fit a 32-bit int.
             write("fx/smoke.plist", kParticle);
             fs::resize_file(root() / "fx/smoke.plist", std::uintmax_t{8} << 30);
         },
         {bad + "larger than the 4 MB it may be"}},
        {"a link to a file outside",
         [this] {
             write("secret.plist", kParticle, /*outside=*/true);
             link(base() / "secret.plist", "fx/smoke.plist");
         },
         {outside, missing}},
        {"a folder linked outside",
         [this] {
             write("elsewhere/smoke.plist", kParticle, /*outside=*/true);
             // Here the folder `fx` is the link and `smoke.plist` is an ordinary file, so checking
             // just the last part of the path would let it through.
             link(base() / "elsewhere", "fx");
         },
         {outside, missing}},
        {"a folder",
         [this] { fs::create_directories(root() / "fx/smoke.plist"); },
         {bad + "is a folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases put different kinds of entry at the same path, so the root is rebuilt each
        // time. Removing it deletes links themselves, not what they point to. The log and the
        // particle cache are reset so that no case is answered by the one before.
        fs::remove_all(root());
        fs::create_directories(root());
        warnings.clear();
        log::resetOnce();
        clearParticleCache();
        c.make();
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(loadParticleConfig("fx/smoke.plist"), nullptr);
        EXPECT_LT(secondsSince(start), 1.0);
        EXPECT_EQ(warnings, c.warned);
    }
}

TEST_F(AssetSourceTest, LinksThatStayInsideThePackStillWork) {
    write("real/smoke.plist", kParticle);
    // Resolved from root/fx, so `..` leads back to the root and on to real/smoke.plist. It is the
    // final place that counts, not the `..` in the link.
    link("../real/smoke.plist", "fx/smoke.plist");  // relative
    link(root() / "real", "alias");
    EXPECT_NE(loadParticleConfig("fx/smoke.plist"), nullptr);
    EXPECT_NE(loadParticleConfig("alias/smoke.plist"), nullptr);
    // The streamed `front()` is evaluated only when the check fails, which is when the list has an
    // element.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(AssetSourceTest, CapsApplyToWholeReadsNotToHeaders) {
    write("big.bin", std::string(5000, 'x'));
    std::string why;
    // 5000 bytes against a cap of 4096 fails the whole read instead of returning a shortened file.
    // The next check shows that the cap is inclusive, and reading just the start of the file is no
    // error however long the file is.
    EXPECT_FALSE(assets::readFile("big.bin", &why, 4096));
    EXPECT_EQ(why, "larger than the 4096 bytes it may be");
    EXPECT_EQ(assets::readFile("big.bin", nullptr, 5000)->size(), 5000u);
    EXPECT_EQ(assets::readFileStart("big.bin", 10), std::string(10, 'x'));
}

TEST_F(AssetSourceTest, ASheetOfTooManyFramesIsRefused) {
    std::string frames;
    // The loop includes 16384, which makes 16385 frames, one more than a sheet may have.
    for (int i = 0; i <= 16384; ++i)
        frames += "<key>f" + std::to_string(i) +
                  "</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>";
    write("many.plist", "<plist><dict><key>frames</key><dict>" + frames +
                            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                            "</dict></dict></plist>");
    SpriteFrameCache::instance().addSpriteFramesWithFile("many.plist");
    EXPECT_EQ(warnings,
              std::vector<std::string>{"bad sprite sheet many.plist: more than 16384 frames"});
    // The refusal covers the whole sheet: even the first frame, well within the limit, is not
    // registered.
    EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("f0"), nullptr);
}

TEST(AssetSource, AReadErrorIsReportedAsDamage) {
    // Reading the start of a process's memory fails with an I/O error, as a bad disk would.
    auto proc = assets::Source::folder("/proc/self");
    // Goes through a source of its own, so neither the global root nor the fixture is involved.
    // The file exists and opens; it is the read that fails, which must not be reported as a
    // missing file.
    assets::ReadResult r = proc->read("mem");
    EXPECT_EQ(r.status, Status::Damaged);
    EXPECT_NE(r.why.find("read error"), std::string::npos) << r.why;
}

// --- archives ------------------------------------------------------------------------------------

class ArchiveTest : public AssetSourceTest {
protected:
    // Archives are written beside the root folder. A test that needs two at once must give them
    // different names, or the second takes the first one's path.
    fs::path zip(const std::vector<ZipMember>& members, const std::string& name = "pack.zip") {
        fs::path file = base() / name;
        writeZip(file, members);
        return file;
    }
};

TEST_F(ArchiveTest, ReadsThePackFromTheAssetsFolderOrElseTheRoot) {
    // The zeros make the image longer than its header, so the whole read, the prefix read and the
    // size lookup each have something different to return.
    const std::string png = pngHeader(12, 34) + std::string(1000, '\0');
    fs::path package = zip({{"assets/main/bg.png", png},
                            {"assets/sounds/a.wav", "RIFF....WAVE", /*deflate=*/false},
                            {"classes.dex", "code"}});
    // With an `assets` folder in the archive, lookups start there: `main/bg.png` finds the member
    // `assets/main/bg.png`. The bare archive further down has no such folder and is searched from
    // its top.
    ASSERT_TRUE(assets::setRoot(package));
    EXPECT_EQ(assets::readFile("main/bg.png"), png);
    EXPECT_EQ(assets::readFile("sounds/./a.wav"), "RIFF....WAVE");
    EXPECT_EQ(assets::readFileStart("main/bg.png", 8), png.substr(0, 8));
    EXPECT_EQ(imageSize("main/bg.png"), Size(12, 34));
    std::string why;
    EXPECT_FALSE(assets::readFile("classes.dex", &why));  // beside the pack, not in it
    EXPECT_EQ(why, "no such file");
    EXPECT_FALSE(assets::readFile("main", &why));
    EXPECT_EQ(why, "is a folder");
    // This member does exist one level up in the archive, yet the answer is "outside" and not "no
    // such file", because the path is judged before anything is looked up.
    EXPECT_FALSE(assets::readFile("../classes.dex", &why));
    EXPECT_EQ(why, "outside the asset root");

    fs::path bare = zip({{"main/bg.png", png}}, "bare.zip");
    ASSERT_TRUE(assets::setRoot(bare));
    EXPECT_EQ(assets::readFile("main/bg.png"), png);

    // A host may name the folder itself.
    ASSERT_TRUE(assets::setArchiveRoot(package, ""));
    // The empty folder name selects the top of the archive, so the request that failed under the
    // `assets` folder now succeeds.
    EXPECT_EQ(assets::readFile("classes.dex"), "code");
    // Only the refused path is logged. Missing files and folders are reported through `why` alone,
    // leaving it to the caller whether to warn.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"asset path outside the asset root: ../classes.dex"});
}

TEST_F(ArchiveTest, HostileMembersAreRefused) {
    struct Case {
        const char* name;
        std::vector<ZipMember> members;
        const char* path;  // what the game asks for
        Status status;
        std::string problem;  // what opening the archive warns, if anything
    };
    // Names are compared after normalising, so `a/./b.png` and `a/b.png` collide and neither wins.
    // An absolute name is dropped, not made relative, hence Missing for `etc/evil`. Encrypted
    // members and links draw no complaint on opening and are refused when read.
    const Case cases[] = {
        {"a name that climbs out",
         {{"assets/ok.txt", "ok"}, {"assets/../../x", "evil"}},
         "../x",
         Status::Outside,
         "member 'assets/../../x' leaves the archive; ignored"},
        {"an absolute name",
         {{"/etc/evil", "evil"}},
         "etc/evil",
         Status::Missing,
         "member '/etc/evil' leaves the archive; ignored"},
        {"one name twice",
         {{"a/./b.png", "one"}, {"a/b.png", "two"}},
         "a/b.png",
         Status::Damaged,
         "member 'a/b.png' appears twice; neither is used"},
        {"an encrypted member",
         {{"a.png", "secret", true, /*encrypt=*/true}},
         "a.png",
         Status::Damaged,
         ""},
        {"a link",
         {{"a.png", "/etc/passwd", true, false, /*link=*/true}},
         "a.png",
         Status::NotAFile,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // Opens the source directly, so what is wrong with the members is collected in
        // `problems()`. A bad member does not stop the archive from opening.
        auto source = assets::Source::archive(zip(c.members), std::nullopt, &why);
        ASSERT_TRUE(source) << why;
        EXPECT_EQ(source->read(c.path).status, c.status);
        if (c.problem.empty())
            EXPECT_TRUE(source->problems().empty());
        else
            EXPECT_EQ(source->problems(), std::vector<std::string>{c.problem});
    }
}

TEST_F(ArchiveTest, NoMemberIsReadPastTheCapOrPastDamage) {
    const std::string text(200000, 'a');
    fs::path file = zip({{"big.txt", text}, {"small.txt", "small"}});
    auto source = assets::Source::archive(file);
    ASSERT_TRUE(source);
    // The cap applies to the unpacked size of 200000 bytes; so repetitive a text takes far less
    // room packed. With `whole` false the same cap cuts the result short instead of failing.
    EXPECT_EQ(source->read("big.txt", 1000).status, Status::TooLarge);
    EXPECT_EQ(source->read("big.txt", 1000, /*whole=*/false).bytes, text.substr(0, 1000));

    // Spoil the compressed bytes of the first member, leaving the directory intact.
    std::string bytes = readBytes(file);
    // A local header is 30 bytes and the name `big.txt` 7, so packed data starts near byte 37 and
    // bytes 60 to 89 fall inside it. Moving the range could hit a header or the second member
    // instead.
    for (std::size_t i = 60; i < 90; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    writeBytes(file, bytes);
    source = assets::Source::archive(file);
    ASSERT_TRUE(source);
    assets::ReadResult r = source->read("big.txt");
    EXPECT_EQ(r.status, Status::Damaged);
    // `rfind` with position 0 tests for a prefix, leaving the detail after it open.
    EXPECT_EQ(r.why.rfind("damaged in the archive: ", 0), 0u) << r.why;
    EXPECT_EQ(source->read("small.txt").bytes, "small");
}

TEST_F(ArchiveTest, AnUnusableArchiveLeavesEveryAssetMissingWithOneWarning) {
    const std::string good = readBytes(zip({{"assets/main/bg.png", pngHeader(4, 4)}}, "good.zip"));
    struct Case {
        const char* name;
        std::function<fs::path()> make;
        const char* why;
    };
    const Case cases[] = {
        {"cut short",
         [&, this] {
             // A zip archive keeps its directory at the end, so the first half alone has none.
             writeBytes(base() / "cut.zip", good.substr(0, good.size() / 2));
             return base() / "cut.zip";
         },
         "not a zip archive (Not a zip archive)"},
        {"not a zip at all",
         [this] {
             writeBytes(base() / "text.apk", "just some text, no archive here");
             return base() / "text.apk";
         },
         "not a zip archive (Not a zip archive)"},
        {"a folder",
         [this] {
             // The fixture's own root is a folder that `setRoot` takes, but under an archive's
             // name a folder is refused.
             fs::create_directories(base() / "dir.zip/assets");
             return base() / "dir.zip";
         },
         "is a folder"},
        {"a FIFO",
         [this] {
             ::mkfifo((base() / "fifo.zip").c_str(), 0600);
             return base() / "fifo.zip";
         },
         "not a regular file"},
        {"missing", [this] { return base() / "none.zip"; }, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        log::resetOnce();
        clearImageCache();
        fs::path file = c.make();
        auto start = std::chrono::steady_clock::now();
        // A failed call does not leave the former root in use: the image lookup below finds
        // nothing.
        EXPECT_FALSE(assets::setRoot(file));
        EXPECT_LT(secondsSince(start), 1.0);
        // Asking for the reason adds no warning of its own, as the exact list below confirms.
        EXPECT_EQ(assets::rootProblem(file), c.why);
        EXPECT_FALSE(imageSize("main/bg.png"));
        EXPECT_EQ(warnings,
                  (std::vector<std::string>{"bad asset archive " + file.string() + ": " + c.why,
                                            "missing image: main/bg.png"}));
    }
}

}  // namespace
}  // namespace tdm::testing
