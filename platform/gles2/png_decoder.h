// PNG files to RGBA pixels without SDL: stb_image, one header that builds unchanged for the
// phone and for the browser, so every host decodes textures the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdm::gles2 {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, not premultiplied
};

// The pixels of a PNG file's bytes, or nothing (and why in *error) when they are not a PNG
// that can be decoded.
std::optional<DecodedImage> decodePng(std::string_view bytes, std::string* error = nullptr);

}  // namespace tdm::gles2
