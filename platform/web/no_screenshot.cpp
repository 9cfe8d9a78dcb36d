// The browser build's answer to the run protocol's `screenshot`: the picture is the page's
// canvas, which the browser (or a test driving it) captures; there is no file system to write
// a PNG to that anyone could read.
#include "automation/screenshot.h"

namespace tdm::headless {

bool writeScreenshot(const DrawList&, const std::filesystem::path&, std::string* problem) {
    if (problem) *problem = "not available in the browser (capture the page's canvas instead)";
    return false;
}

}  // namespace tdm::headless
