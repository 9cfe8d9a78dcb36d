// The browser host: the game started as every host starts it, drawn with the GLES2 renderer on
// WebGL, heard through Emscripten's OpenAL, fed with the page's mouse, touch and keys, paced
// by the browser's animation frames in fixed 1/60 s steps.
//
// Two ways to run. Played, the clock follows the browser. Scripted (the page opened with
// "?automation", or from the first call of Module.tandrimoCommand), time moves only through the
// run protocol's commands, exactly as under `tandrimo run`, and the page's own input is left
// out so nothing but the script reaches the game.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "automation/protocol.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "platform/gles2/gles2_renderer.h"
#include "platform/headless/driver.h"
#include "platform/openal/openal_audio.h"
#include "platform/web/web_host.h"

// --- the page's side (platform/web/page/page.js) -------------------------------------------------

// clang-format off
EM_JS(void, page_show_exit_dialog, (), { Module.tandrimoPage.showExitDialog(); });
EM_JS(void, page_open_link, (const char* address), {
    Module.tandrimoPage.openLink(UTF8ToString(address));
});
EM_JS(void, page_log, (const char* line), { console.log("tandrimo: " + UTF8ToString(line)); });
EM_JS(void, page_warn, (const char* line), { console.warn("tandrimo: " + UTF8ToString(line)); });
EM_JS(int, page_dialog_open, (), { return Module.tandrimoPage.dialogOpen() ? 1 : 0; });
EM_JS(int, page_wants_automation, (), {
    return new URLSearchParams(location.search).has("automation") ? 1 : 0;
});
EM_JS(void, page_first_frame, (), { Module.tandrimoPage.firstFrame(); });
// Browsers keep an audio context silent until the page is touched. Only some events count as
// that touch (a touch's end, not its start; a key, but not Escape), so this is asked again at
// each until the sound runs; 1 once it does.
EM_JS(int, page_resume_audio, (), {
    if (typeof AL === "undefined" || !AL.contexts) return 1;
    var running = 1;
    for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (!c || !c.audioCtx || c.audioCtx.state === "running") continue;
        running = 0;
        if (c.audioCtx.state === "suspended") c.audioCtx.resume();
    }
    return running;
});
EM_JS(double, page_css_width, (), { return window.innerWidth; });
EM_JS(double, page_css_height, (), { return window.innerHeight; });
// clang-format on

namespace tdm::web {
namespace {

constexpr double kFrameSeconds = headless::Driver::kFrameSeconds;
// After a stall (a slow frame, a tab brought back) the game skips ahead at most this many
// frames rather than racing to catch up.
constexpr int kMaxStepsPerFrame = 4;

class BrowserPage : public Page {
public:
    void showExitDialog() override { page_show_exit_dialog(); }
    void openLink(std::string_view address) override {
        page_open_link(std::string(address).c_str());
    }
    void log(std::string_view line) override { page_log(std::string(line).c_str()); }
};

struct Host {
    headless::Driver driver{{.assets = "/assets", .surface = {640, 960}}};
    headless::Session session{driver};
    BrowserPage page;
    WebHost hostBridge{driver.host(), page};
    std::unique_ptr<openal::OpenALAudio> player;
    std::unique_ptr<TeeAudio> audio;
    gles2::Gles2Renderer renderer;
    FrameMarker marker{renderer};
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;

    bool scripted = false;  // time moves only through the run protocol
    bool hidden = false;    // the page is not shown
    bool left = false;      // the player chose to leave in the exit dialog
    bool mouseDown = false;
    bool touched = false;  // the page has been touched and the sound runs
    bool redraw = true;
    bool booted = false;
    bool firstFrameShown = false;
    double last = 0;  // the clock at the previous animation frame, seconds
    double owed = 0;  // game time the clock has given and the frames have not yet taken
    std::string out;  // the last protocol answer, kept for JavaScript to read

    int width = 640, height = 960;  // the canvas in pixels

    bool paused() const { return hidden || left; }
};

Host* host = nullptr;

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

// The canvas fills the window; its pixels follow the device's pixel ratio.
void fitCanvas() {
    double cssW = std::max(1.0, page_css_width()), cssH = std::max(1.0, page_css_height());
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
    int w = std::max(1, static_cast<int>(cssW * ratio + 0.5));
    int h = std::max(1, static_cast<int>(cssH * ratio + 0.5));
    emscripten_set_canvas_element_size("#canvas", w, h);
    emscripten_set_element_css_size("#canvas", cssW, cssH);
    host->width = w;
    host->height = h;
    host->renderer.setSurfaceSize(w, h);
    // Touches map to the new size; a scripted session keeps the surface its commands gave. Before
    // the boot the view must stay closed: the first renderer initialisation is what opens it.
    if (!host->scripted && host->booted)
        Director::instance().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    host->redraw = true;
}

// Page coordinates (CSS pixels from the top left of the window, where the canvas sits) to the
// view pixels the director converts to design points.
Vec2 toView(long clientX, long clientY) {
    double sx = host->width / std::max(1.0, page_css_width());
    double sy = host->height / std::max(1.0, page_css_height());
    return {static_cast<float>(clientX * sx), static_cast<float>(clientY * sy)};
}

bool liveInput() {
    return host && !host->scripted && !host->paused() && !page_dialog_open();
}

void firstTouch() {
    if (!host->touched) host->touched = page_resume_audio() != 0;
}

void deliver(TouchPhase phase, std::span<const TouchInput> touches) {
    if (!touches.empty()) Director::instance().handleTouches(phase, touches);
}

// A finger that went down in play always lifts in play, even when a dialog or the page going
// away came in between: the game must not keep a touch that never ends. What begins or moves
// while the game is not taking input is not delivered.
bool accepts(TouchPhase phase) {
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) return !host->scripted;
    return liveInput();
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE) firstTouch();
    TouchInput t{0, toView(e->clientX, e->clientY)};
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0 || host->mouseDown || !accepts(TouchPhase::Began)) return EM_FALSE;
            host->mouseDown = true;
            deliver(TouchPhase::Began, {&t, 1});
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (!host->mouseDown || !accepts(TouchPhase::Moved)) return EM_FALSE;
            deliver(TouchPhase::Moved, {&t, 1});
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0 || !host->mouseDown) return EM_FALSE;
            host->mouseDown = false;
            if (accepts(TouchPhase::Ended)) deliver(TouchPhase::Ended, {&t, 1});
            return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) firstTouch();
    TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                       : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                            : TouchPhase::Cancelled;
    // Handled (default prevented) even when not delivered, so the browser neither scrolls nor
    // makes mouse events of the same touch.
    if (!accepts(phase)) return EM_TRUE;
    std::vector<TouchInput> changed;
    int n = std::clamp(e->numTouches, 0, 32);
    for (int i = 0; i < n; ++i) {
        const EmscriptenTouchPoint& p = e->touches[i];
        if (p.isChanged)
            changed.push_back({static_cast<int>(p.identifier), toView(p.clientX, p.clientY)});
    }
    deliver(phase, changed);
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    std::string_view key = e->key;
    if (key != "Escape" && key != "Backspace") return EM_FALSE;
    firstTouch();
    // The dialog answers Escape itself; a script has its own `back`.
    if (liveInput() && !e->repeat) Director::instance().handleBackKey();
    return EM_TRUE;  // Backspace must not leave the page
}

void setPaused(bool hiddenNow, bool leftNow) {
    bool was = host->paused();
    host->hidden = hiddenNow;
    host->left = leftNow;
    bool is = host->paused();
    if (host->scripted || was == is) return;
    if (is) {
        host->driver.pause();
    } else {
        host->driver.resume();
        host->last = nowSeconds();
        host->owed = 0;
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setPaused(e->hidden != 0, host->left);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    fitCanvas();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    // Every GL name is gone; the restored context gets them back, as a phone's new surface does.
    host->renderer.reloadTextures();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
    emscripten_webgl_make_context_current(host->gl);
    host->driver.surface(host->width, host->height);
    host->redraw = true;
    return EM_TRUE;
}

// Live play reports nothing to a script: the events are only read for their warnings.
void drainEvents() {
    for (const headless::Event& e : host->driver.events().take())
        if (e.kind == headless::Event::Kind::Warning) page_warn(e.message.c_str());
}

void draw() {
    emscripten_webgl_make_context_current(host->gl);
    host->renderer.render(Director::instance().drawList());
    if (!host->firstFrameShown) {
        host->firstFrameShown = true;
        page_first_frame();
    }
}

void animationFrame() {
    double now = nowSeconds();
    if (!host->scripted && !host->paused()) {
        host->owed += now - host->last;
        int steps = static_cast<int>(host->owed / kFrameSeconds);
        if (steps > kMaxStepsPerFrame) {
            steps = kMaxStepsPerFrame;
            host->owed = 0;
        } else {
            host->owed -= steps * kFrameSeconds;
        }
        host->driver.step(steps);
    }
    host->last = now;
    if (host->player) host->player->pump();
    if (!host->scripted) drainEvents();
    if (host->marker.take() || host->redraw) {
        host->redraw = false;
        Director::instance().buildDrawList();
        draw();
    }
}

void becomeScripted() {
    if (host->scripted) return;
    host->scripted = true;
    host->hostBridge.setQuiet(true);
    host->mouseDown = false;
    // What live play logged is not the script's; from now on every event is reported.
    drainEvents();
    emscripten_run_script("Module.tandrimoScripted = true;");
}

}  // namespace
}  // namespace tdm::web

using tdm::web::host;

extern "C" {

// One run-protocol line in; the event lines and the reply out, one a line.
EMSCRIPTEN_KEEPALIVE const char* tandrimo_command(const char* line) {
    if (!host) return "{\"ok\":false,\"error\":\"the game has not started\"}\n";
    tdm::web::becomeScripted();
    std::string& out = host->out;
    out.clear();
    if (host->session.finished()) {
        out = "{\"ok\":false,\"error\":\"the session has ended (quit)\"}\n";
        return out.c_str();
    }
    for (const std::string& l : host->session.takeEvents()) out += l + "\n";
    for (const std::string& l : host->session.handle(line ? line : "")) out += l + "\n";
    host->redraw = true;
    return out.c_str();
}

// The player left through the exit dialog (1) or came back (0).
EMSCRIPTEN_KEEPALIVE void tandrimo_leave(int leaving) {
    if (host) tdm::web::setPaused(host->hidden, leaving != 0);
}

// For the page and its tests: the game clock and what the host is doing, as one JSON object.
EMSCRIPTEN_KEEPALIVE const char* tandrimo_state() {
    if (!host) return "{}";
    tdm::headless::Json s;
    s["t"] = host->driver.time();
    s["frames"] = host->driver.frames();
    s["scene"] = host->driver.sceneName();
    s["scripted"] = host->scripted;
    s["paused"] = host->paused();
    s["animating"] = tdm::Director::instance().isAnimating();
    s["surface"] = {host->width, host->height};
    s["quads"] = tdm::Director::instance().drawList().quads.size();
    tdm::headless::Json fingers = tdm::headless::Json::array();
    for (const tdm::Touch& t : tdm::Director::instance().activeTouches()) fingers.push_back(t.id);
    s["touches"] = std::move(fingers);
    s["sound"] = host->player && host->player->ready();
    host->out = tdm::headless::jsonLine(s);
    return host->out.c_str();
}

// The cost of drawing the current frame, in ms, without moving the game on: for the benchmark.
// The page's clock is coarse (0.1 ms) and WebGL queues its work, so each of five rounds draws
// the frame `repeats` times and reads a pixel back (which waits for all of it); the median of
// the rounds' averages.
EMSCRIPTEN_KEEPALIVE double tandrimo_draw_cost(int repeats) {
    if (!host || host->gl <= 0) return -1;
    repeats = std::clamp(repeats, 1, 1000);
    emscripten_webgl_make_context_current(host->gl);
    std::vector<double> rounds;
    for (int round = 0; round < 5; ++round) {
        double start = emscripten_get_now();
        for (int i = 0; i < repeats; ++i)
            host->renderer.render(tdm::Director::instance().buildDrawList());
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        rounds.push_back((emscripten_get_now() - start) / repeats);
    }
    std::sort(rounds.begin(), rounds.end());
    host->redraw = true;
    return rounds[rounds.size() / 2];
}

}  // extern "C"

int main() {
    using namespace tdm::web;
    static Host h;
    host = &h;

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    h.gl = emscripten_webgl_create_context("#canvas", &attrs);
    if (h.gl <= 0) {
        page_warn("no WebGL in this browser: the game cannot draw");
    } else {
        emscripten_webgl_make_context_current(h.gl);
        page_log(tdm::gles2::Gles2Renderer::describeContext().c_str());
    }

    tdm::openal::OpenALOptions audioOptions;
    audioOptions.streamThread = false;  // no threads here: the frame loop pumps the music
    h.player =
        std::make_unique<tdm::openal::OpenALAudio>(std::make_unique<WebDecoder>(), audioOptions);
    h.audio =
        std::make_unique<TeeAudio>(h.driver.audio(), h.player->ready() ? h.player.get() : nullptr);
    tdm::setAudioEngine(h.audio.get());
    tdm::setHostBridge(&h.hostBridge);
    tdm::Director::instance().setRenderer(&h.marker);

    h.scripted = page_wants_automation() != 0;
    if (h.scripted) {
        h.hostBridge.setQuiet(true);
        emscripten_run_script("Module.tandrimoScripted = true;");
    }
    fitCanvas();
    // Booted as every host boots it, on the surface a script starts from (as `tandrimo run`
    // does) or on the canvas as it is.
    if (h.scripted)
        h.driver.bootGame();
    else
        h.driver.surface(h.width, h.height);
    h.booted = true;

    emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    for (auto* set :
         {emscripten_set_touchstart_callback_on_thread, emscripten_set_touchmove_callback_on_thread,
          emscripten_set_touchend_callback_on_thread,
          emscripten_set_touchcancel_callback_on_thread})
        set("#canvas", nullptr, EM_FALSE, onTouch, EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);

    h.last = nowSeconds();
    emscripten_set_main_loop(animationFrame, 0, EM_FALSE);
    return 0;
}
