// How the desktop window draws: through the phone's OpenGL ES 2.0 renderer in a GLES2 context
// when SDL can make one (Mesa gives one under X11 and Xvfb), otherwise through SDL's own
// renderer. The player asks this for the backend, the surface size, a read-back and the swap.
#pragma once

#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/render/draw_list.h"
#include "platform/sdl/screenshot.h"

namespace tdm::gles2 {
class Gles2Renderer;
}
namespace tdm::sdl {
class SdlRenderer;
}

namespace tdm::desktop {

class WindowDrawing {
public:
    // Asks SDL for an OpenGL ES 2.0 context in windows made from now on; returns the window
    // flags that lets a window have one. Before SDL_CreateWindow.
    static Uint32 prepareWindow();

    WindowDrawing();
    ~WindowDrawing();
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;

    // GLES2 first; when no GLES2 context can be had, says so once on `err` and takes SDL's
    // renderer. False (with the reason in *error) when the window cannot be drawn in at all.
    bool open(SDL_Window* window, std::ostream& err, std::string* error);
    Renderer* backend() const;
    // "OpenGL ES 2.0 (OpenGL ES 3.2 Mesa ...)" or "SDL (opengl)".
    const std::string& name() const { return name_; }
    // The drawable's size in pixels; the GLES2 renderer follows it.
    bool pixelSize(int& width, int& height);
    bool readPixels(sdl::RgbaImage& image, std::string* error);
    void present();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<gles2::Gles2Renderer> gles2_;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> sdlBackend_;
    std::string name_;
};

}  // namespace tdm::desktop
