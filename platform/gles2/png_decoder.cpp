/*
 * Turns a PNG held in memory into four-channel pixels through stb_image, whose implementation is
 * compiled into this translation unit with internal linkage. Failure is an empty result, with the
 * reason written out if the caller gave a place for it.
 */
#include "platform/gles2/png_decoder.h"

#include <climits>

// Only what textures need: PNG from memory (assets may come out of an archive, not a file).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace tdm::gles2 {

std::optional<DecodedImage> decodePng(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<DecodedImage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The decoder takes its length as an int, so a larger size would be mangled by the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("file too large");
    int width = 0, height = 0, channels = 0;
    // The last argument forces four channels whatever the file holds; `channels` only receives the
    // file's own count.
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return fail(stbi_failure_reason() ? stbi_failure_reason() : "not a PNG");
    DecodedImage image;
    image.width = width;
    image.height = height;
    // Widening the first factor makes the whole product size_t arithmetic instead of int.
    image.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace tdm::gles2
