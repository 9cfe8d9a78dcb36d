// Image sizes, read from the PNG header alone (decoding pixels is the renderer's business).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"

namespace tdm {

// Size in pixels from the bytes of a PNG file; nothing (and a reason in *error) when the bytes
// are not a well-formed PNG header (bad signature, truncated, first chunk not IHDR, zero or
// absurd dimensions).
std::optional<Size> pngSize(std::string_view bytes, std::string* error = nullptr);

// The size of an image asset, cached per path. A missing or malformed file warns once
// ("missing image: PATH" or "bad image PATH: reason") and gives nothing.
std::optional<Size> imageSize(std::string_view path);

void clearImageCache();

}  // namespace tdm
