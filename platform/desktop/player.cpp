/*
 * Opens an SDL window, connects drawing, sound and host services to the shared Director, and runs
 * the game there until it quits or reaches a frame limit. Each pass of the loop turns SDL events
 * into input actions, applies them to the director and, while it is animating, advances one frame,
 * records it and presents it. File and folder checks come before SDL starts, so those failures
 * open no window. Once SDL is up, one local object owns the window's resources and undoes the
 * setup on every return.
 */
#include "platform/desktop/player.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <vector>

#include "automation/recorder.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/host/host_bridge.h"
#include "engine/resources/assets.h"
#include "game/shell/startup.h"
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/input.h"
#include "platform/desktop/window_drawing.h"
#include "platform/openal/mpg123/mp3_decoder.h"
#include "platform/openal/openal_audio.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_renderer.h"

namespace tdm::desktop {
namespace {

// Used both as the fixed step of capture runs and as the spacing between deadlines in the pacing
// at the end of the loop.
constexpr double kFrameSeconds = 1.0 / 60.0;
// A stall (a dialog, a slow disk, the debugger) must not fling every animation to its end.
constexpr double kLongestFrame = 1.0 / 20.0;

// The two differ on high-DPI screens: a 640 x 960 window at a scale of 2 has 1280 x 1920 pixels.
struct Sizes {
    Size window, pixels;
};

// Not a pure query: pixelSize also passes the drawable's size on to the GLES2 renderer, so calling
// this after a resize is what keeps that renderer in step.
Sizes sizesOf(SDL_Window* window, WindowDrawing& drawing) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // A failed query may already have written to pw and ph, so both are replaced by the window's
    // size, which amounts to a scale of 1.
    if (!drawing.pixelSize(pw, ph)) pw = ww, ph = wh;
    return {Size(static_cast<float>(ww), static_cast<float>(wh)),
            Size(static_cast<float>(pw), static_cast<float>(ph))};
}

// A bare name such as "shot.png" has an empty parent and means the current folder, so it passes.
// The error_code overload makes a failed lookup count as "no folder" instead of throwing.
bool folderExists(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path folder = file.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, ec);
}

// Everything SDL gave us, handed back in the right order however the loop ends.
struct Window {
    SDL_Window* window = nullptr;
    std::unique_ptr<WindowDrawing> drawing;
    std::unique_ptr<openal::OpenALAudio> audio;
    // Declared before the host that is built from it, so the host is destroyed first.
    SdlDesktopServices services;
    std::unique_ptr<DesktopHost> host;

    // The order is written out because the global pointers must be cleared before the objects
    // behind them go, and the drawing must release its context or renderer while the window still
    // exists. It copes with a half-finished setup, since an early return leaves the later members
    // null.
    ~Window() {
        Director& d = Director::instance();
        // The scene leaves the stage while its audio and host are still there to hear it.
        d.reset();
        tandrimo::resetProcess();
        d.setRenderer(nullptr);
        setAudioEngine(nullptr);
        setHostBridge(nullptr);
        audio.reset();
        drawing.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// With no display SDL falls back to drivers that draw nowhere; a window nobody can see is
// not a game. Asking for one of them by name (SDL_VIDEODRIVER=dummy, for tests) is fine.
bool onRealDisplay() {
    // Null when no video driver is initialised.
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current) return false;
    std::string_view driver(current);
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A substring search, because the variable may hold a list: "x11,dummy" also counts as asking
    // for dummy.
    return asked && std::string_view(asked).find(driver) != std::string_view::npos;
}

// Stops at the first step that fails, so the error text belongs to that step. It reads the frame
// that was just drawn and so has to run before present().
bool saveWindowPixels(WindowDrawing& drawing, const std::filesystem::path& file,
                      std::string* error) {
    sdl::RgbaImage image;
    return drawing.readPixels(image, error) && sdl::writePng(image, file, error);
}

}  // namespace

// Splits at the first x: "640x960" gives "640" and "960". In "640x960x2" the second part is
// "960x2", which is not wholly a number, so the result is empty.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view s) -> std::optional<int> {
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars skips no spaces and takes no plus sign, and it reports overflow as an error.
        // The check on end refuses trailing characters.
        if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
        if (v < 64 || v > 16384) return std::nullopt;
        return v;
    };
    auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

// Returns 2 when the art pack, recording or screenshot folder is unusable, 1 when the display or
// the saving of results fails, and 0 otherwise. The recorder is declared before the Window, so it
// outlives the teardown of the scene.
int runPlayer(const PlayerOptions& o, std::ostream& err) {
    if (auto problem = assets::rootProblem(o.assets)) {
        err << "tandrimo play: no art pack at " << o.assets << ": " << *problem
            << " (make one with `tandrimo assets make DIR`)\n";
        return 2;
    }
    // The recording is checked and started before anything else, and written as it goes.
    std::unique_ptr<headless::ScriptRecorder> recorder;
    if (!o.record.empty()) {
        recorder = std::make_unique<headless::ScriptRecorder>();
        std::string error;
        if (!recorder->open(o.record, o.replaceRecord, &error)) {
            err << "tandrimo play: cannot record to " << error << "\n";
            return 2;
        }
    }
    // The picture is written only after the last frame, so a missing folder is caught here rather
    // than at the end of the run.
    if (!o.screenshot.empty() && !folderExists(o.screenshot)) {
        err << "tandrimo play: cannot write " << o.screenshot << ": no such folder\n";
        return 2;
    }
    const bool fixedFrames = o.frames > 0 || !o.screenshot.empty();
    // A screenshot without a frame count takes one frame; with frames = 30 the picture shows the
    // thirtieth.
    const int frameLimit = o.frames > 0 ? o.frames : 1;
    assets::setRoot(o.assets);

    // The phone's back button arrives as a key instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The mouse is one finger already; SDL must not make a second one out of it.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "tandrimo play needs a display; run it under a desktop session or "
               "`xvfb-run tandrimo play` ("
            << SDL_GetError() << ")\n";
        return 1;
    }
    // Created only after SDL_Init succeeded, because its destructor calls SDL_Quit. Every return
    // from here on cleans up through it.
    Window w;
    if (!onRealDisplay()) {
        err << "tandrimo play needs a display; run it under a desktop session or "
               "`xvfb-run tandrimo play`\n";
        return 1;
    }
    // prepareWindow must run before the window is created, since SDL reads the GL attributes at
    // that moment.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | WindowDrawing::prepareWindow();
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow("Tandrimo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                o.height, flags);
    // A video driver without GL (the tests' dummy one) refuses such a window: then a plain
    // one, drawn by SDL's renderer.
    if (!w.window)
        w.window = SDL_CreateWindow("Tandrimo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    o.width, o.height, flags & ~Uint32{SDL_WINDOW_OPENGL});
    if (!w.window) {
        err << "tandrimo play needs a display and could not open a window (" << SDL_GetError()
            << "); run it under a desktop session or `xvfb-run tandrimo play`\n";
        return 1;
    }
    w.drawing = std::make_unique<WindowDrawing>();
    std::string noDrawing;
    if (!w.drawing->open(w.window, err, &noDrawing)) {
        err << "tandrimo play: cannot draw in the window (" << noDrawing << ")\n";
        return 1;
    }
    std::cout << "renderer: " << w.drawing->name() << std::endl;
    Director& director = Director::instance();
    // The director gets a plain pointer; w.drawing keeps ownership, and ~Window clears the pointer
    // before freeing the renderer.
    director.setRenderer(w.drawing->backend());
    if (!o.mute) {
        w.audio = std::make_unique<openal::OpenALAudio>(std::make_unique<openal::NativeDecoder>());
        setAudioEngine(w.audio.get());
    }
    w.services.setWindow(w.window);
    w.host = std::make_unique<DesktopHost>(w.services);
    setHostBridge(w.host.get());

    InputMapper input;
    Sizes sizes = sizesOf(w.window, *w.drawing);
    // The mapper needs both sizes before it sees its first event.
    input.setSizes(sizes.window, sizes.pixels);

    // Started exactly as the other hosts start it: the renderer initialisation with the size of
    // the drawing surface.
    tandrimo::rendererInit(static_cast<int>(sizes.pixels.width),
                           static_cast<int>(sizes.pixels.height));

    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    // Seconds from SDL's high-resolution counter; only differences between two readings mean
    // anything.
    auto now = [ticks] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticks; };
    const double startedAt = now();
    double lastFrame = startedAt, nextFrame = lastFrame;
    int frames = 0;
    int exitCode = 0;
    bool running = true;
    std::vector<InputAction> actions;
    SDL_Event event;

    while (running) {
        actions.clear();
        // In the background nothing is drawn: sleep until something happens.
        if (!director.isAnimating() && SDL_WaitEventTimeout(&event, 100)) input.map(event, actions);
        while (SDL_PollEvent(&event)) input.map(event, actions);
        // Runs once per pass, after the whole queue has been mapped and before any action is
        // applied.
        input.settle(actions);

        for (const InputAction& a : actions) {
            switch (a.kind) {
                case InputAction::Kind::Touch:
                    // The recorder gets the touch in the director's GL coordinates, while the
                    // director gets the original input and is called second.
                    if (recorder)
                        recorder->touch(a.phase, director.convertToGL(a.touch.view), a.touch.id);
                    director.handleTouches(a.phase, std::span<const TouchInput>(&a.touch, 1));
                    break;
                case InputAction::Kind::Back:
                    if (recorder) recorder->back();
                    director.handleBackKey();
                    break;
                case InputAction::Kind::Background:
                    if (fixedFrames) break;  // a capture runs its frames whatever the window does
                    if (recorder) recorder->pause();
                    if (Application* app = Application::shared())
                        app->applicationDidEnterBackground();
                    break;
                case InputAction::Kind::Foreground:
                    if (fixedFrames) break;
                    if (Application* app = Application::shared())
                        app->applicationWillEnterForeground();
                    if (recorder) recorder->resume();
                    // Time spent in the background must not count as a long frame or as lateness
                    // in the pacing.
                    lastFrame = nextFrame = now();
                    break;
                case InputAction::Kind::Resized:
                    // The new size has to reach three places: the renderer (through sizesOf), the
                    // input mapper and the director.
                    sizes = sizesOf(w.window, *w.drawing);
                    input.setSizes(sizes.window, sizes.pixels);
                    director.setFrameSize(sizes.pixels);
                    break;
                case InputAction::Kind::SurfaceLost:
                    tandrimo::rendererInit(static_cast<int>(sizes.pixels.width),
                                           static_cast<int>(sizes.pixels.height));
                    break;
                case InputAction::Kind::Quit:
                    // This break leaves only the switch: actions queued behind the quit are still
                    // handled, and then the loop ends without drawing another frame.
                    running = false;
                    break;
            }
        }
        if (!running) break;
        if (!director.isAnimating()) {
            // Keeping the clock current while idle makes the first frame after a pause start with
            // a small step. Idle passes do not add to the frame count.
            lastFrame = nextFrame = now();
            continue;
        }

        double t = now();
        // A capture advances 1/60 s whatever the clock says. Otherwise a 2 s stall moves the game
        // by only 0.05 s.
        double dt = fixedFrames ? kFrameSeconds : std::min(t - lastFrame, kLongestFrame);
        lastFrame = t;
        director.mainLoop(static_cast<float>(dt));
        if (recorder) recorder->frame(dt);
        ++frames;
        // The picture is taken before present(), because a GL back buffer has undefined contents
        // after the swap.
        if (fixedFrames && frames >= frameLimit) {
            running = false;
            std::string error;
            if (!o.screenshot.empty() && !saveWindowPixels(*w.drawing, o.screenshot, &error)) {
                err << "tandrimo play: " << error << "\n";
                exitCode = 1;
            }
        }
        w.drawing->present();

        // Sixty frames a second, also where vsync is missing or runs faster.
        if (fixedFrames) continue;
        // The deadline moves by a fixed step instead of starting from the current time, so small
        // delays do not add up. If 11.7 ms remain, the loop sleeps 11 ms; if it is more than one
        // frame late, the deadline restarts from now, so missed frames are not made up in a burst.
        nextFrame += kFrameSeconds;
        double ahead = nextFrame - now();
        if (ahead > 0)
            SDL_Delay(static_cast<Uint32>(ahead * 1000));
        else if (ahead < -kFrameSeconds)
            nextFrame = now();
    }

    log::debug(std::to_string(frames) + " frames in " + std::to_string(now() - startedAt) + " s");
    // The script is completed after the last frame; a failure here turns an otherwise good run
    // into exit code 1.
    if (recorder) {
        std::string error;
        if (!recorder->finish(&error)) {
            err << "tandrimo play: cannot save the recording: " << error << "\n";
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace tdm::desktop
