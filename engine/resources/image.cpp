#include "engine/resources/image.h"

#include <cstdint>

#include "engine/resources/detail.h"

namespace tdm {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// Signature, then the IHDR chunk: length, type, 13 bytes of data, CRC.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;
// Larger than any texture a phone of the game's era could load; beyond it the file is junk.
constexpr uint32_t kMaxSide = 16384;

uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    auto b = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

detail::StringMap<std::optional<Size>>& cache() {
    // Never destroyed, like the director (see Director::instance).
    static auto& c = *new detail::StringMap<std::optional<Size>>();
    return c;
}

}  // namespace

std::optional<Size> pngSize(std::string_view bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Size> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < kSignature.size() || bytes.substr(0, kSignature.size()) != kSignature)
        return fail("not a PNG file (bad signature)");
    if (bytes.size() < kHeaderBytes) return fail("truncated header");
    if (bigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR")
        return fail("first chunk is not IHDR");
    uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    if (width == 0 || height == 0) return fail("zero width or height");
    if (width > kMaxSide || height > kMaxSide) return fail("width or height above 16384");
    return Size(static_cast<float>(width), static_cast<float>(height));
}

std::optional<Size> imageSize(std::string_view path) {
    if (auto hit = cache().find(path); hit != cache().end()) return hit->second;

    std::optional<Size> size;
    std::string why;
    if (auto bytes = detail::readResource("image", path, kHeaderBytes, /*whole=*/false)) {
        size = pngSize(*bytes, &why);
        if (!size) detail::warnOnce("bad image " + std::string(path) + ": " + why);
    }
    // Failures are cached too: a sprite asks every time it is made, the disk need not.
    cache().emplace(std::string(path), size);
    return size;
}

void clearImageCache() {
    cache().clear();
}

}  // namespace tdm
