// PNG files and the atomic writer under them: every failure is reported, and a file is either
// whole or not there.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sdl/screenshot.h"

namespace fs = std::filesystem;
using namespace tdm;
using namespace std::string_literals;

namespace {

// Each test works in a folder of its own, named by process id and test name, so entries() can
// check an exact count.
class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tandrimo-write-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died could have left a folder of the same name, whose files would upset the
        // counts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names in the folder, so a test can see that no temporary file was left behind.
    size_t entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

sdl::RgbaImage redSquare(int side) {
    sdl::RgbaImage image{side, side, {}};
    for (int i = 0; i < side * side; ++i) image.rgba.insert(image.rgba.end(), {255, 0, 0, 255});
    return image;
}

// Pixels that do not compress: the PNG is about as large as they are.
sdl::RgbaImage noise(int side) {
    sdl::RgbaImage image{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4)};
    // A fixed seed gives the same picture in each run. Only the top 8 bits are used, because the
    // low bits of a generator modulo 2^32 repeat after a few steps.
    uint32_t x = 12345;
    for (uint8_t& byte : image.rgba)
        byte = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    return image;
}

// The second write goes over the PNG of the first, so the text must replace it completely and the
// folder must still hold one entry.
TEST_F(AtomicWrite, WritesAndReplacesAWholeFile) {
    fs::path file = dir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(sdl::writePng(redSquare(8), file, &error)) << error;
    auto back = sdl::readPng(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 8);
    EXPECT_EQ(back->at(3, 3).r, 255);

    ASSERT_TRUE(sdl::writeFileAtomically(file, "new", &error)) << error;
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(entries(), 1u);
    // Permissions are read after the replacement: a temporary file created for its owner alone
    // would keep that mode through a rename.
    auto perms = fs::status(file).permissions();
    EXPECT_NE(perms & fs::perms::others_read, fs::perms::none) << "readable like any picture";
}

TEST_F(AtomicWrite, EveryFailureIsReportedAndLeavesNothingBehind) {
    // Serves twice: as a file standing where the second case needs a folder, and as the one entry
    // that may remain at the end.
    std::ofstream(dir_ / "plain") << "x";
    // The error texts are fragments, so the message may say more around them. The last path needs
    // the s suffix on its literal; a plain C string would end at the NUL and the case would test
    // an ordinary name.
    struct Case {
        fs::path path;
        std::string error;
    } cases[] = {
        {"/dev/full", "not a regular file"},
        {dir_ / "plain" / "shot.png", "Not a directory"},
        {dir_ / "no-folder" / "shot.png", "No such file"},
        {dir_, "is a folder"},
        {fs::path((dir_ / "cut").native() + "\0.png"s), "NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.native());
        std::string error;
        EXPECT_FALSE(sdl::writePng(redSquare(4), c.path, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(dir_ / "cut")) << "a path with a NUL is not cut short";
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, ADiskThatFillsUpMidWayKeepsTheOldFile) {
    fs::path file = dir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(sdl::writeFileAtomically(file, "the old picture", &error)) << error;

    // A file size limit fails the write part-way, as a full disk does (root is not exempt).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error that the
    // writer can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 64 x 64 pixels are 16384 bytes of noise, well over the 4096 allowed, so the write cannot
    // complete. The result is kept and checked only after the limit and the signal handler are
    // restored, so a failed check cannot leave them changed for later tests.
    bool written = sdl::writePng(noise(64), file, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    // Compared inside EXPECT_TRUE, so a failure does not print the file's bytes.
    EXPECT_TRUE(read(file) == "the old picture");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
