// The game played from a zip archive laid out as an app package, as the phone reads its art:
// the generated pack plays a whole storyline without a warning, and a damaged or hostile archive
// leaves the game running, with warnings, for a monkey to play on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/monkey.h"
#include "automation/walkthroughs/walkthrough.h"
#include "tests/engine/resources/zip_fixture.h"

using namespace tdm;
using namespace tdm::headless;

namespace {

namespace fs = std::filesystem;

// The generated pack, every file under "assets/"; `change` may alter or add members.
std::vector<tdm::testing::ZipMember> packMembers() {
    // generic_string writes forward slashes on any platform, as zip member names need them, so
    // main/bg.png in the pack folder becomes assets/main/bg.png in the archive. The .stamp file is
    // not packed.
    std::vector<tdm::testing::ZipMember> members;
    const fs::path pack = TANDRIMO_DEFAULT_ASSETS;
    for (const auto& entry : fs::recursive_directory_iterator(pack))
        if (entry.is_regular_file() && entry.path().filename() != ".stamp")
            members.push_back({"assets/" + entry.path().lexically_relative(pack).generic_string(),
                               tdm::testing::readBytes(entry.path())});
    // A recursive iterator promises no order, so the members may come in a different order on
    // another machine. Code that needs a certain member has to look it up by name.
    return members;
}

class ArchivePack : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart, and the counter
        // keeps the tests of one program apart: with process id 4711 the folders end in 4711-1,
        // 4711-2 and so on.
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("tandrimo-archive-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code, remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(ArchivePack, AStorylinePlaysFromAnArchiveWithoutAWarning) {
    tdm::testing::writeZip(dir_ / "pack.zip", packMembers());
    Driver d({.assets = dir_ / "pack.zip"});
    d.bootGame();
    walkthrough::play(d, walkthrough::playThrough(4));
    EXPECT_EQ(d.sceneName(), "LastScene");
    std::vector<std::string> warnings = d.events().warnings();
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(ArchivePack, ADamagedArchiveWarnsAndTheMonkeyPlaysOn) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> make;
        std::string warning;  // one the run must show
    };
    auto zipped = [](const fs::path& file, std::vector<tdm::testing::ZipMember> members) {
        tdm::testing::writeZip(file, members);
        return file;
    };
    const Case cases[] = {
        {"a member named ../x",
         [&](const fs::path& dir) {
             auto members = packMembers();
             members.push_back({"../x", "evil"});
             return zipped(dir / "climbing.zip", members);
         },
         "member '../x' leaves the archive; ignored"},
        {"a truncated archive",
         [&](const fs::path& dir) {
             // A zip archive keeps its directory of members at the end. The first third of the
             // bytes still begins like an archive but has lost that directory, so the file no
             // longer counts as one.
             zipped(dir / "whole.zip", packMembers());
             std::string bytes = tdm::testing::readBytes(dir / "whole.zip");
             tdm::testing::writeBytes(dir / "cut.zip", bytes.substr(0, bytes.size() / 3));
             return dir / "cut.zip";
         },
         "not a zip archive"},
        {"a member that is not what its name says",
         [&](const fs::path& dir) {
             auto members = packMembers();
             // Only the bytes change. The member is still found under its name, and the damage
             // shows when its signature is read.
             for (auto& m : members)
                 if (m.name == "assets/main/bg.png") m.bytes = "<plist><dict/></plist>";
             return zipped(dir / "liar.zip", members);
         },
         "bad image main/bg.png: not a PNG file (bad signature)"},
        {"an archive that is a folder",
         [&](const fs::path& dir) {
             fs::create_directories(dir / "folder.zip/assets");
             return dir / "folder.zip";
         },
         "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so each writes under file names of its own.
        fs::path archive = c.make(dir_);
        Driver d({.assets = archive});
        d.bootGame();
        d.step();
        ASSERT_EQ(d.sceneName(), "MainScene");
        std::vector<std::string> seen;
        MonkeyRun run;
        run.seed = 3;
        run.events = 150;
        // This callback does two jobs: it keeps a copy of the message for the search below, and
        // its answer decides whether the monkey lets the warning pass or counts it as a violation.
        run.allowed = [&](std::string_view message) {
            seen.emplace_back(message);
            return isAssetWarning(message);
        };
        MonkeyReport r = releaseMonkey(d, run);
        EXPECT_FALSE(r.violation) << r.violation->what << " after event " << r.violation->event;
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& w) {
            return w.find(c.warning) != std::string::npos;
        })) << c.warning;
    }
}

// The line a person types, as they would see it.
TEST_F(ArchivePack, TheProgramPlaysPatientFourFromAZipSilently) {
    const std::string binary = TANDRIMO_BINARY;
    const fs::path zip = dir_ / "pack.zip";
    auto run = [](const std::string& command) {
        std::string out;
        // pclose as the deleter waits for the command to end, so a file the command makes is
        // complete when run returns. The exit status is dropped; the test judges by the file and
        // the text.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::array<char, 4096> chunk{};
        for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0;)
            out.append(chunk.data(), n);
        return out;
    };
    run(binary + " assets make --zip '" + zip.string() + "' 2>&1");
    ASSERT_TRUE(fs::is_regular_file(zip));
    // Warnings go to stderr, so only they and errors are left here.
    std::string stderrText =
        run(binary + " autoplay --patient 4 --assets '" + zip.string() + "' 2>&1 >/dev/null");
    // The shell applies redirections from left to right: stderr first goes to the pipe, then
    // stdout alone goes to /dev/null. The other way round, both would be thrown away and this
    // check would pass whatever was printed.
    EXPECT_EQ(stderrText, "");
    std::string stdoutText = run(binary + " autoplay --patient 4 --assets '" + zip.string() + "'");
    EXPECT_NE(stdoutText.find("patient 4: LastScene and back to Selection"), std::string::npos)
        << stdoutText;
}

}  // namespace
