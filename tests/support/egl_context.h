// An OpenGL ES 2.0 context without a display, for tests: Mesa's surfaceless EGL platform (its
// software rasteriser) with an off-screen pbuffer as the default framebuffer, so a renderer
// that draws to framebuffer 0, as it does on a phone, draws here unchanged.
//
// Plain C++ and EGL only (no test framework), so a native helper of the JVM test can build it
// into its own library and make a context current on the test's thread the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tdm::testing {

class EglContext {
public:
    // Makes a context with a `width` x `height` RGBA8 surface and makes it current on the
    // calling thread. ok() says whether that worked; error() says why not.
    EglContext(int width, int height);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool makeCurrent();

    // The surface's pixels, RGBA, rows top to bottom (glReadPixels gives them bottom up).
    std::vector<uint8_t> readPixels() const;
    // Which GL this is ("OpenGL ES 3.2 Mesa ... (llvmpipe ...)").
    std::string description() const;

private:
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string error_;
};

}  // namespace tdm::testing
