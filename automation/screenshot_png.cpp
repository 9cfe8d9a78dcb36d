/*
 * Passes the frame to the SDL PNG renderer and hands back its result unchanged.
 */
#include "automation/screenshot.h"

#include "platform/sdl/screenshot.h"

namespace tdm::headless {

bool writeScreenshot(const DrawList& list, const std::filesystem::path& out, std::string* problem) {
    return sdl::renderToPng(list, out, problem);
}

}  // namespace tdm::headless
