// The director runs one scene at a time, steps the frame and hands input to the scene.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/menu.h"
#include "engine/core/touch.h"
#include "engine/render/draw_list.h"

namespace tdm {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger of a touch event from the host, in view pixels (origin top-left).
struct TouchInput {
    int id = 0;
    Vec2 view;
};

class Director {
public:
    static Director& instance();

    // --- the view ----------------------------------------------------------------------------
    // The game always works in a 640 x 960 design space stretched to the whole view.
    static constexpr Size kDesignSize{640, 960};
    Size winSize() const { return kDesignSize; }
    bool hasView() const { return hasView_; }
    // The host's drawing surface, in pixels; opens the view on first call.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    // View pixels (origin top-left) to design points (origin bottom-left), exact fit.
    Vec2 convertToGL(Vec2 view) const;
    Vec2 convertToView(Vec2 design) const;

    // --- scenes ------------------------------------------------------------------------------
    void runWithScene(RefPtr<Scene> scene);
    // Takes effect at the end of the frame in progress (or of the next frame when asked from
    // an input handler). With fadeSeconds > 0 the screen fades to black and back.
    void replaceScene(RefPtr<Scene> scene, float fadeSeconds = 0);
    Scene* runningScene() const { return running_.get(); }
    // Whether a scene change has been asked for and not yet made.
    bool hasPendingScene() const { return static_cast<bool>(pending_.scene); }
    bool isInTransition() const { return static_cast<bool>(transition_.in); }
    // Called when a scene starts: its class name and its fade time (0 for a plain replace).
    void setSceneListener(std::function<void(std::string_view name, float fade)> listener) {
        sceneListener_ = std::move(listener);
    }

    // --- the frame ---------------------------------------------------------------------------
    // One frame: actions, per-frame updates, interval timers, a pending scene change, drawing.
    // Does nothing while the animation is stopped.
    void mainLoop(float dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    double totalTime() const { return totalTime_; }
    uint64_t frameCount() const { return frames_; }

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }
    // Builds the frame's draw list (also what the renderer gets in mainLoop).
    const DrawList& buildDrawList();
    const DrawList& drawList() const { return drawList_; }

    // --- input -------------------------------------------------------------------------------
    void handleTouches(TouchPhase phase, std::span<const TouchInput> touches);
    void handleBackKey();
    // Fingers currently down, by id.
    const std::vector<Touch>& activeTouches() const { return touches_; }
    // Far more fingers than a hand has: a host that never lifts its touches cannot make every
    // later event slower. Fingers past this are dropped (with one warning).
    static constexpr size_t kMaxTouches = 32;

    // Ends the running scene and forgets everything: back to the state of a new process
    // (as far as the engine goes). Used between tests and at shutdown.
    void reset();

private:
    Director() = default;
    void applyPendingScene();
    void startScene(RefPtr<Scene> scene, float fade);
    void endScene(RefPtr<Scene>& scene);
    void collectReceivers(Node* node);
    Touch* touchFor(int id);

    bool hasView_ = false;
    uint64_t sceneSerial_ = 0;  // counts scene starts
    Size frameSize_{640, 960};
    bool animating_ = true;
    double totalTime_ = 0;
    uint64_t frames_ = 0;

    RefPtr<Scene> running_;
    struct Pending {
        RefPtr<Scene> scene;
        float fade = 0;
    } pending_;
    struct Transition {
        RefPtr<Scene> out, in;
        float duration = 0;
        double elapsed = 0;
    } transition_;
    std::function<void(std::string_view, float)> sceneListener_;

    Renderer* renderer_ = nullptr;
    DrawList drawList_;

    std::vector<Touch> touches_;
    bool warnedTooManyTouches_ = false;
    struct Claim {
        int touch;
        RefPtr<Menu> menu;
    };
    std::vector<Claim> claims_;
    std::vector<RefPtr<Menu>> menus_;
    std::vector<RefPtr<Layer>> layers_;
    std::vector<Touch*> set_;
};

// --- the application ---------------------------------------------------------------------------

// The game's application delegate derives from this; constructing it makes it the shared one.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* shared();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the game: reports that launching has finished.
    int run();
};

}  // namespace tdm
