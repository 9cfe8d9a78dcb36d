// The desktop player's whole loop on SDL's dummy video driver: it starts the game as the other
// hosts do, its window shows what the headless driver draws, and the mouse reaches the game
// (and the recording) in design points.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "engine/resources/assets.h"
#include "platform/desktop/player.h"
#include "platform/headless/driver.h"
#include "platform/sdl/screenshot.h"

namespace tdm::desktop {
namespace {

class DesktopPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never a real window from a test run, whatever the desktop it runs on.
        const char* video = std::getenv("SDL_VIDEODRIVER");
        previousVideo_ = video ? std::optional<std::string>(video) : std::nullopt;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        dir_ = std::filesystem::temp_directory_path() /
               ("tandrimo-player-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        previousRoot_ = assets::root();
        // A fresh process for the player too: lrand48 and the engine as a new program has them.
        headless::Driver reset;
    }
    void TearDown() override {
        if (previousVideo_)
            setenv("SDL_VIDEODRIVER", previousVideo_->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        assets::setRoot(previousRoot_);
        std::filesystem::remove_all(dir_);
    }

    PlayerOptions options(int width, int height, int frames) const {
        PlayerOptions o;
        o.assets = TANDRIMO_DEFAULT_ASSETS;
        o.width = width;
        o.height = height;
        o.mute = true;
        o.frames = frames;
        return o;
    }

    // The same frame drawn by the headless driver at this size.
    static sdl::RgbaImage headlessFrame(int frames, int width, int height) {
        headless::Driver driver({.assets = TANDRIMO_DEFAULT_ASSETS});
        driver.bootGame();
        driver.step(frames);
        sdl::SoftwareCanvas canvas(width, height);
        canvas.render(Director::instance().buildDrawList());
        return canvas.image();
    }

    std::filesystem::path dir_;

private:
    std::optional<std::string> previousVideo_;
    std::filesystem::path previousRoot_;
};

TEST_F(DesktopPlayerTest, TheWindowShowsTheFrameTheHeadlessDriverDraws) {
    struct Case {
        int width, height, frames;
    } cases[] = {{640, 960, 30}, {360, 640, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PlayerOptions o = options(c.width, c.height, c.frames);
        o.screenshot = dir_ / "window.png";
        std::ostringstream err;
        ASSERT_EQ(runPlayer(o, err), 0) << err.str();
        std::string error;
        auto window = sdl::readPng(o.screenshot, &error);
        ASSERT_TRUE(window) << error;
        auto diff = sdl::compareImages(*window, headlessFrame(c.frames, c.width, c.height), 2);
        EXPECT_TRUE(diff.sameSize);
        EXPECT_EQ(diff.pixelsOver, 0u) << "largest difference " << diff.maxChannel;
        // Not a blank frame compared with a blank frame: the title scene has some colours.
        std::set<uint32_t> colours;
        for (size_t i = 0; i < window->rgba.size(); i += 4)
            colours.insert(window->rgba[i] << 16 | window->rgba[i + 1] << 8 | window->rgba[i + 2]);
        EXPECT_GT(colours.size(), 10u);
    }
}

TEST_F(DesktopPlayerTest, MouseReachesTheGameAndTheRecordingInDesignPoints) {
    PlayerOptions o = options(320, 480, 10);
    o.record = dir_ / "session.jsonl";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    // Queued before the window opens: they arrive before the first frame.
    push(SDL_MOUSEMOTION, 5, 5);  // hovering is no touch
    push(SDL_MOUSEBUTTONDOWN, 100, 120);
    push(SDL_MOUSEMOTION, 110, 120);
    push(SDL_MOUSEBUTTONUP, 110, 130);
    std::ostringstream err;
    int rc = runPlayer(o, err);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ASSERT_EQ(rc, 0) << err.str();

    std::ifstream in(o.record);
    std::stringstream script;
    script << in.rdbuf();
    // A 320 x 480 window: each window point is two design points, and y turns upwards.
    EXPECT_EQ(script.str(),
              "{\"cmd\":\"touch\",\"phase\":\"began\",\"x\":200,\"y\":720}\n"
              "{\"cmd\":\"touch\",\"phase\":\"moved\",\"x\":220,\"y\":720}\n"
              "{\"cmd\":\"touch\",\"phase\":\"ended\",\"x\":220,\"y\":700}\n"
              "{\"cmd\":\"wait\",\"s\":0.166667}\n");
}

TEST_F(DesktopPlayerTest, BadOptionsAreRefusedBeforeAnyWindowOpens) {
    struct Case {
        const char* name;
        PlayerOptions options;
        const char* says;
    } cases[] = {
        {"no art pack",
         [] {
             PlayerOptions o;
             o.assets = "/no/such/pack";
             return o;
         }(),
         "no art pack at"},
        {"recording into a missing folder",
         [this] {
             PlayerOptions o = options(640, 960, 1);
             o.record = dir_ / "missing" / "session.jsonl";
             return o;
         }(),
         "cannot record to"},
        {"recording into a folder",
         [this] {
             PlayerOptions o = options(640, 960, 1);
             o.record = dir_;
             return o;
         }(),
         "it is a folder"},
        {"recording over an earlier session",
         [this] {
             PlayerOptions o = options(640, 960, 1);
             o.record = dir_ / "earlier.jsonl";
             std::ofstream(o.record) << "kept\n";
             return o;
         }(),
         "--force"},
        {"screenshot into a missing folder",
         [this] {
             PlayerOptions o = options(640, 960, 1);
             o.screenshot = dir_ / "missing" / "frame.png";
             return o;
         }(),
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        EXPECT_EQ(runPlayer(c.options, err), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
}

TEST(DesktopPlayerSize, ParsesWidthByHeight) {
    EXPECT_EQ(parseWindowSize("640x960"), (std::pair{640, 960}));
    EXPECT_EQ(parseWindowSize("1080X1920"), (std::pair{1080, 1920}));
    for (const char* bad : {"", "640", "x960", "640x", "640x960x2", "-640x960", "640 x 960",
                            "10x10", "640x99999", "64.5x960", "axb"})
        EXPECT_EQ(parseWindowSize(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace tdm::desktop
