// The headless driver: boots the game (or one scene) without a screen, steps whole 1/60 s
// frames, injects touches and the back key, and lets tests and `tandrimo run` look at the
// node tree and at everything the game asked of the audio engine and the host.
//
// One driver stands for one process of the game: making a driver starts from a clean engine
// and fresh progress flags; destroying it tears everything down.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/director.h"
#include "platform/headless/events.h"

namespace tdm::headless {

// Told of every input the driver delivers and every frame it runs, in order: what a recorder
// needs to write a session down as a script that replays it.
class DriverListener {
public:
    virtual ~DriverListener() = default;
    virtual void touch(TouchPhase phase, Vec2 design, int id) = 0;
    virtual void back() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void frame(double dt) = 0;
};

struct DriverOptions {
    std::filesystem::path assets;  // the asset root; empty keeps the current one
    Size surface{640, 960};        // the host's drawing surface in pixels
};

class Driver {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit Driver(DriverOptions options = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // --- starting ----------------------------------------------------------------------------
    // The hosts' start-up path: the renderer initialisation with the surface size.
    void bootGame();
    // Runs one scene as the first scene (for scene tests).
    void bootScene(RefPtr<Scene> scene);

    // --- time --------------------------------------------------------------------------------
    void step(int frames = 1);
    // Whole frames until `seconds` of simulated time have passed (rounded to the nearest frame;
    // at most a day).
    void wait(double seconds);
    double time() const { return static_cast<double>(frames_) * kFrameSeconds; }
    uint64_t frames() const { return frames_; }

    // --- input, in design points -------------------------------------------------------------
    void touch(TouchPhase phase, Vec2 p, int id = 0);
    // Several fingers in one event.
    void touches(TouchPhase phase, std::span<const TouchInput> designPoints);
    // One finger in view pixels of the current surface (origin top-left).
    void touchView(TouchPhase phase, Vec2 viewPixels, int id = 0);
    // Began, one frame, ended, one frame.
    void tap(Vec2 p);
    // Began at `from`, `steps` moves along the line (a frame after each), ended at `to`, a frame.
    void drag(Vec2 from, Vec2 to, int steps = 10);
    // Began at the first point, a move and a frame for each later point, ended at the last
    // (no frame after it).
    void path(std::span<const Vec2> points);
    void back();

    // --- the host ----------------------------------------------------------------------------
    void pause();                         // the host going to the background
    void resume();                        // and coming back
    void surface(int width, int height);  // the host recreating its drawing surface

    // --- looking -----------------------------------------------------------------------------
    Scene* scene() const;
    std::string sceneName() const;
    bool inTransition() const;
    // Every node of the running scene (in tree order) that shows this image path or frame
    // name, optionally with this tag.
    std::vector<Node*> find(std::string_view image, std::optional<int> tag = std::nullopt) const;
    Node* findOne(std::string_view image, std::optional<int> tag = std::nullopt) const;
    // The image path a node was made from, or the frame it shows; empty when it has none.
    static std::string_view imageOf(const Node* node);

    // Not owned; null for none.
    void setListener(DriverListener* listener) { listener_ = listener; }

    EventLog& events() { return log_; }
    RecordingAudio& audio() { return audio_; }
    RecordingHost& host() { return host_; }

private:
    EventLog log_;
    RecordingAudio audio_{log_};
    RecordingHost host_{log_};
    uint64_t frames_ = 0;
    Size surfaceSize_{640, 960};
    DriverListener* listener_ = nullptr;
};

}  // namespace tdm::headless
