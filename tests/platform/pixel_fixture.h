// Pixel tests: a throwaway asset root with tiny PNG textures the test paints itself, scenes
// built from them, and a software canvas to draw into and read back.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/resources/assets.h"
#include "engine/resources/image.h"
#include "platform/sdl/screenshot.h"

namespace tdm::testing {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Alpha is not compared, and the tolerance is inclusive: 128 against 126 still passes by default,
// 128 against 125 does not.
inline bool near(Color4B a, Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// Gives each test an empty asset root and an empty image cache, and collects the log's warnings.
// The root, the cache and the warning sink are global, so TearDown has to undo what SetUp did to
// them.
class PixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        // The process id keeps parallel test processes apart, the serial number the tests within
        // one process.
        root_ = std::filesystem::temp_directory_path() /
                ("tandrimo-pixels-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(root_);
        previousRoot_ = assets::root();
        assets::setRoot(root_);
        log::resetOnce();
        clearImageCache();
        // The sink holds a pointer to this fixture, so it must be replaced before the fixture
        // dies. The text is copied into a string because a view need not outlive the call.
        log::setWarningSink([this](std::string_view m) { warnings.emplace_back(m); });
    }

    void TearDown() override {
        log::setWarningSink({});
        log::resetOnce();
        // Cleared again here so that images read from this root do not reach the next user of the
        // cache.
        clearImageCache();
        assets::setRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }

    // Paints a width x height texture below the asset root, pixel by pixel.
    void paint(std::string_view path, int width, int height,
               const std::function<Color4B(int x, int y)>& colour) {
        std::filesystem::path file = root_ / std::string(path);
        std::filesystem::create_directories(file.parent_path());
        // RGBA32 means the bytes lie in memory as r, g, b, a on either endianness, which the byte
        // writes below rely on.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(s, nullptr) << SDL_GetError();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Color4B c = colour(x, y);
                // Rows are stepped by pitch, not width * 4, since SDL may pad them.
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    void paintSolid(std::string_view path, int width, int height, Color4B c) {
        paint(path, width, height, [c](int, int) { return c; });
    }
    // Writes the bytes unchanged, NULs included, for files that paint could not produce, such as
    // damaged images.
    void writeBytes(std::string_view path, std::string_view bytes) {
        std::filesystem::path file = root_ / std::string(path);
        std::filesystem::create_directories(file.parent_path());
        std::FILE* f = std::fopen(file.string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Starts from the identity transform, so the root's own coordinates are design coordinates. No
    // Director is involved.
    static DrawList drawListOf(const Node& root) {
        DrawList list;
        root.visit(list, Affine(), 0);
        return list;
    }

    const std::filesystem::path& root() const { return root_; }
    // Counts warnings, not occurrences: one message that holds the text twice adds 1.
    int warningsContaining(std::string_view text) const {
        int n = 0;
        for (const auto& w : warnings) n += w.find(text) != std::string::npos;
        return n;
    }

    std::vector<std::string> warnings;

private:
    std::filesystem::path root_, previousRoot_;
};

}  // namespace tdm::testing
