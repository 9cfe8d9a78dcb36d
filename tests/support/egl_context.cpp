/*
 * Builds an off-screen OpenGL ES 2.0 context in a fixed order: display, configuration, pbuffer,
 * context, then making it current. A failing step puts its reason in error_ and ends the
 * constructor. context_ is filled near the end and cleared again if it cannot be made current, so
 * a non-null context_ means that all the steps worked. Reading pixels and describing the GL act on
 * whichever context is current on the calling thread, so with several contexts makeCurrent() has
 * to come first.
 */
#include "tests/support/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace tdm::testing {
namespace {

std::string eglErrorText(const char* what) {
    // eglGetError resets the error as it reads it, so this has to run straight after the failing
    // call, before any other EGL call.
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

EGLDisplay surfacelessDisplay() {
    // The platform is asked for by name: with a display server around, the default display
    // would be that server's, and CI has none.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Both a missing extension and a platform that yields no display fall through to the default
    // display.
    if (getPlatformDisplay) {
        EGLDisplay d =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

EglContext::EglContext(int width, int height) : width_(width), height_(height) {
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        error_ = "no EGL display (is libegl-mesa0 installed?)";
        return;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        error_ = eglErrorText("eglInitialize");
        return;
    }
    // Kept only once initialisation has worked, so the destructor has nothing to undo for an
    // object that failed earlier.
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error_ = eglErrorText("eglBindAPI");
        return;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
        error_ = "no RGBA8 pbuffer configuration for OpenGL ES 2.0";
        return;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) {
        surface_ = nullptr;
        error_ = eglErrorText("eglCreatePbufferSurface");
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error_ = eglErrorText("eglCreateContext");
        return;
    }
    context_ = context;
    if (!makeCurrent()) {
        // Cleared as well as destroyed, so ok() turns false and the destructor does not destroy it
        // a second time.
        eglDestroyContext(display, context);
        context_ = nullptr;
    }
}

EglContext::~EglContext() {
    if (!display_) return;
    // EGL puts off destroying a context or surface while it is current, so both are released
    // first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    // The display is shared by every context of the process (EGL hands out the same one), so
    // it is left initialised: terminating it would pull it from under another context.
}

bool EglContext::makeCurrent() {
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
        error_ = eglErrorText("eglMakeCurrent");
        return false;
    }
    // GL sizes the viewport by itself only the first time a context is made current; later calls
    // need it set again.
    glViewport(0, 0, width_, height_);
    return true;
}

std::vector<uint8_t> EglContext::readPixels() const {
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
    if (!context_) return rows;
    // Had other code left an alignment of 8, a 3-pixel row of 12 bytes would be padded to 16 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint8_t> flipped(rows.size());
    const size_t stride = static_cast<size_t>(width_) * 4;
    // With three rows, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height_ - 1 - y) * stride], stride);
    return flipped;
}

std::string EglContext::description() const {
    auto text = [](GLenum name) {
        // glGetString gives null when no context is current, and a std::string cannot be built
        // from null.
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

}  // namespace tdm::testing
