// `tandrimo autoplay` and `tandrimo monkey` as a person runs them: the real binary, its exit
// status, what it prints and the files it leaves.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/screenshot.h"
#include "tests/app/program.h"

namespace {

namespace fs = std::filesystem;

const std::string kBinary = TANDRIMO_BINARY;

using Result = tdm::testing::Output;

// Runs a shell command line, standard error with the output, the binary standing for
// `tandrimo` at its start.
Result shell(const std::string& line) {
    std::string command = line;
    if (command.starts_with("tandrimo ")) command = "'" + kBinary + "'" + command.substr(8);
    return tdm::testing::runShell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + command +
                                  " 2>&1");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tandrimo-commands-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(Commands, AutoplayGoesBackToSelectionWithAPictureOfEverySceneAndStep) {
    fs::path shots = dir_ / "shots";
    Result r = shell("tandrimo autoplay --patient 1 --screenshots '" + shots.string() + "'");
    ASSERT_EQ(r.status, 0) << r.text;
    std::vector<std::string> lines = linesOf(r.text);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("patient 1: LastScene and back to Selection after"))
        << lines.back();

    // The printed pictures, in play order, are the folder's files in name order.
    std::vector<std::string> printed, files;
    for (const std::string& l : lines)
        if (size_t at = l.find(shots.string()); at != std::string::npos)
            printed.push_back(fs::path(l.substr(at)).filename().string());
    for (const auto& f : fs::directory_iterator(shots)) files.push_back(f.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(printed, files);
    EXPECT_EQ(files.front(), "p1-01-MainScene-00.png");
    EXPECT_EQ(files.back(), "p1-07-Selection-00.png");
    EXPECT_NE(std::find(files.begin(), files.end(), "p1-04-OperationScene-01-cutSkin.png"),
              files.end());
    auto last = tdm::sdl::readPng(shots / files.back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->width, 640);
    EXPECT_EQ(last->height, 960);
}

TEST_F(Commands, AutoplayStopsWithTheFileNamedWhenAPictureCannotBeWritten) {
    fs::path shots = dir_ / "shots";
    // A file size limit fails the writes part-way, as a full disk would.
    Result r = shell("trap '' XFSZ; ulimit -f 4; '" + kBinary +
                     "' autoplay --patient 1 --screenshots '" + shots.string() + "'");
    EXPECT_NE(r.status, 0) << r.text;
    EXPECT_NE(
        r.text.find("cannot write the screenshot " + (shots / "p1-01-MainScene-00.png").string()),
        std::string::npos)
        << r.text;
    // Nothing cut off is left behind.
    EXPECT_TRUE(fs::is_empty(shots));
}

TEST_F(Commands, TheMonkeysReplayLineRunsOnThePackItFailedOn) {
    // A pack whose play button is no PNG: a bad file, which the monkey reports.
    fs::path pack = dir_ / "odd pack";
    fs::create_directories(pack / "main");
    std::ofstream(pack / "main/play.png") << "not a picture";
    Result first =
        shell("tandrimo monkey --scene MainScene --events 5 --assets '" + pack.string() + "'");
    ASSERT_EQ(first.status, 1) << first.text;
    size_t at = first.text.find("replay: ");
    ASSERT_NE(at, std::string::npos) << first.text;
    std::string replay = linesOf(first.text.substr(at + 8)).front();
    EXPECT_NE(replay.find("--assets '" + pack.string() + "'"), std::string::npos) << replay;

    Result again = shell(replay);
    EXPECT_EQ(again.status, 1) << again.text;
    EXPECT_NE(again.text.find("bad image main/play.png"), std::string::npos) << again.text;
}

TEST_F(Commands, TheMonkeysReplayLineNamesTheStepItWasReleasedAfter) {
    // A full pack with one bad picture in the check-up room: the monkey reports it on the walk.
    fs::path pack = dir_ / "pack";
    fs::copy(TANDRIMO_DEFAULT_ASSETS, pack, fs::copy_options::recursive);
    std::ofstream(pack / "checkup scene/bg.png", std::ios::trunc) << "not a picture";
    Result first = shell("tandrimo monkey --scene CheckUpScene --step 3 --events 5 --assets '" +
                         pack.string() + "'");
    ASSERT_EQ(first.status, 1) << first.text;
    size_t at = first.text.find("replay: ");
    ASSERT_NE(at, std::string::npos) << first.text;
    std::string replay = linesOf(first.text.substr(at + 8)).front();
    EXPECT_NE(replay.find("--scene CheckUpScene --step 3 "), std::string::npos) << replay;
    EXPECT_NE(first.text.find("CheckUpScene @3"), std::string::npos) << first.text;
}

}  // namespace
