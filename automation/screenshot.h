// Where the `screenshot` command draws: the software reference picture in the native builds.
// The browser build links its own answer instead (its picture is the page's canvas).
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/draw_list.h"

namespace tdm::headless {

// Draws the frame on a 640 x 960 picture and writes it as a PNG; false with the reason.
bool writeScreenshot(const DrawList& list, const std::filesystem::path& out, std::string* problem);

}  // namespace tdm::headless
