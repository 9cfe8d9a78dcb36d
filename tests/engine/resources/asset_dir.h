// A throwaway asset root per test: the test writes its own small files and reads the warnings
// the engine logged. Global state (root, warning sink, caches) is put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/assets.h"
#include "engine/resources/bitmap_font.h"
#include "engine/resources/image.h"
#include "engine/resources/particle_config.h"
#include "engine/resources/sprite_frames.h"

namespace tdm::testing {

class AssetDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        base_ = std::filesystem::temp_directory_path() /
                ("tandrimo-resources-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(base_ / "root");
        previousRoot_ = assets::root();
        assets::setRoot(base_ / "root");
        clearAll();
        log::setWarningSink([this](std::string_view m) { warnings.emplace_back(m); });
    }

    void TearDown() override {
        log::setWarningSink({});
        clearAll();
        assets::setRoot(previousRoot_);
        std::filesystem::remove_all(base_);
    }

    // Writes a file below the asset root (or, with outside = true, beside the root).
    void write(std::string_view path, std::string_view bytes, bool outside = false) {
        std::filesystem::path file = (outside ? base_ : base_ / "root") / std::string(path);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    }

    int warningCount(std::string_view text) const {
        return static_cast<int>(std::count(warnings.begin(), warnings.end(), std::string(text)));
    }

    // Beside the root: for files the pack must not reach.
    const std::filesystem::path& base() const { return base_; }

    std::vector<std::string> warnings;

private:
    static void clearAll() {
        log::resetOnce();
        clearImageCache();
        clearFontCache();
        clearParticleCache();
        SpriteFrameCache::instance().clear();
    }

    std::filesystem::path base_, previousRoot_;
};

// The bytes of a PNG file's start: signature and an IHDR chunk (the CRC is not checked).
inline std::string pngHeader(uint32_t width, uint32_t height, std::string_view type = "IHDR",
                             uint32_t length = 13) {
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += be32(length) + std::string(type) + be32(width) + be32(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    return bytes;
}

}  // namespace tdm::testing
