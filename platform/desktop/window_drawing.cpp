/*
 * Picks one of two ways to draw in an SDL window and hides the choice behind a common set of
 * calls. Opening tries an OpenGL ES context first and falls back to SDL's renderer, accelerated
 * and then software. After that, either the GLES2 renderer or the SDL pair is set, and the other
 * calls branch on which one it is. The window itself belongs to the caller and must outlive this
 * object.
 */
#include "platform/desktop/window_drawing.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/gles2/gles2_renderer.h"
#include "platform/sdl/sdl_renderer.h"

namespace tdm::desktop {

// SDL applies these attributes when a window or context is created, so they have no effect on a
// window that already exists.
Uint32 WindowDrawing::prepareWindow() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return SDL_WINDOW_OPENGL;
}

// Defined here, where both renderer classes are complete; the header only forward-declares them,
// and unique_ptr needs the full type to delete one.
WindowDrawing::WindowDrawing() = default;

WindowDrawing::~WindowDrawing() {
    // The renderer deletes its GL names while its context is still current.
    gles2_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    // The backend was built on sdl_, so it goes before the SDL renderer it draws with.
    sdlBackend_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
}

bool WindowDrawing::open(SDL_Window* window, std::ostream& err, std::string* error) {
    window_ = window;
    std::string why;
    const char* asked = std::getenv("TANDRIMO_RENDERER");
    // Only the exact value "sdl" skips GL; with any other value the GLES2 attempt goes ahead.
    if (asked && std::string_view(asked) == "sdl") {
        why = "TANDRIMO_RENDERER=sdl";
    } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
        why = "the window has no GL";
    } else if (!(context_ = SDL_GL_CreateContext(window))) {
        why = SDL_GetError();
    } else {
        // SDL_GL_CreateContext also made the context current, which glGetString needs.
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version || std::string_view(version).rfind("OpenGL ES", 0) != 0) {
            // The reason is put together before the context is deleted, because the version string
            // belongs to the context.
            why = std::string("the context is ") + (version ? version : "of no known version");
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
    }
    if (context_) {
        SDL_GL_SetSwapInterval(1);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // Sized from the drawable, not the window, since the two differ on high-DPI screens.
        gles2_ = std::make_unique<gles2::Gles2Renderer>(w, h);
        name_ = "OpenGL ES 2.0 (" + gles2::Gles2Renderer::describeContext() + ")";
        return true;
    }
    err << "no OpenGL ES 2.0 context (" << why << "): drawing with SDL's renderer instead\n";
    sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        *error = SDL_GetError();
        return false;
    }
    sdlBackend_ = std::make_unique<sdl::SdlRenderer>(sdl_);
    SDL_RendererInfo info;
    name_ = std::string("SDL (") + (SDL_GetRendererInfo(sdl_, &info) == 0 ? info.name : "?") + ")";
    return true;
}

// The caller does not own the result, which is null until open() has succeeded.
Renderer* WindowDrawing::backend() const {
    if (gles2_) return gles2_.get();
    return sdlBackend_.get();
}

// False for an empty drawable, a failed query or nothing opened. The outputs may have been written
// even then, so callers must check the result.
bool WindowDrawing::pixelSize(int& width, int& height) {
    if (gles2_) {
        SDL_GL_GetDrawableSize(window_, &width, &height);
        gles2_->setSurfaceSize(width, height);
        return width > 0 && height > 0;
    }
    return sdl_ && SDL_GetRendererOutputSize(sdl_, &width, &height) == 0;
}

bool WindowDrawing::readPixels(sdl::RgbaImage& image, std::string* error) {
    if (!pixelSize(image.width, image.height)) {
        *error = std::string("cannot read the window's size: ") + SDL_GetError();
        return false;
    }
    // Four bytes a pixel: 640 x 960 needs 2,457,600 bytes.
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (gles2_) {
        // GL hands the rows bottom up.
        std::vector<uint8_t> rows(image.rgba.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = static_cast<size_t>(image.width) * 4;
        // With 960 rows, output row 0 comes from GL row 959 and output row 959 from GL row 0.
        // SDL's own read-back below is already top down.
        for (int y = 0; y < image.height; ++y)
            std::copy_n(&rows[static_cast<size_t>(image.height - 1 - y) * stride], stride,
                        &image.rgba[static_cast<size_t>(y) * stride]);
    } else if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                    image.width * 4) != 0) {
        *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        return false;
    }
    // What is on screen is opaque, whatever the read-back says about alpha.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return true;
}

void WindowDrawing::present() {
    if (gles2_)
        SDL_GL_SwapWindow(window_);
    else if (sdl_)
        SDL_RenderPresent(sdl_);
}

}  // namespace tdm::desktop
