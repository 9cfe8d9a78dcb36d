/*
 * Runs the game frame by frame: mainLoop steps the actions, then the scheduler, then makes a
 * requested scene change, then draws. replaceScene only stores its request in pending_, and
 * applyPendingScene carries it out once actions and timers are done, so a scene is not swapped out
 * under its own callbacks. During a fade running_ is already the new scene, while transition_
 * keeps the old one alive and blocks input. Touch state lasts between events: touches_ holds the
 * fingers that are down, and claims_ ties a finger to the menu that accepted it.
 */
#include "engine/core/director.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace tdm {

Director& Director::instance() {
    // The action manager and scheduler the running scene's nodes are registered with: made
    // first, as the director relies on them from its first call.
    ActionManager::instance();
    Scheduler::instance();
    // Never destroyed: a host may still be inside a native call while the process exits
    // (System.exit on another thread), and exit handlers must not tear the game down under it.
    static auto& d = *new Director();
    return d;
}

void Director::setFrameSize(Size pixels) {
    // Zero and negative sizes are ignored, because convertToGL divides by both sides.
    if (pixels.width > 0 && pixels.height > 0) frameSize_ = pixels;
    hasView_ = true;
}

// Flips y and scales each axis on its own. In a 1280 x 1920 frame, view point (320, 480) gives x =
// 320 * 640 / 1280 = 160 and y = (1920 - 480) * 960 / 1920 = 720.
Vec2 Director::convertToGL(Vec2 view) const {
    return {view.x * kDesignSize.width / frameSize_.width,
            (frameSize_.height - view.y) * kDesignSize.height / frameSize_.height};
}

Vec2 Director::convertToView(Vec2 design) const {
    return {design.x * frameSize_.width / kDesignSize.width,
            frameSize_.height - design.y * frameSize_.height / kDesignSize.height};
}

// --- scenes --------------------------------------------------------------------------------------

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) return;
    // Only the first scene starts at once; with one already running, this becomes a replace
    // without a fade.
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    startScene(std::move(scene), 0);
}

// One request is held at a time: a second call before the change is made overwrites the first,
// whose scene is then never entered. A negative fade counts as 0.
void Director::replaceScene(RefPtr<Scene> scene, float fadeSeconds) {
    if (!scene) return;
    pending_ = {std::move(scene), std::max(0.0f, fadeSeconds)};
}

// running_ and the serial are updated before onEnter, so code called from there already sees the
// new scene as the running one. The listener is told last.
void Director::startScene(RefPtr<Scene> scene, float fade) {
    running_ = std::move(scene);
    // Incremented before use, so the first scene is number 1 and 0 stays free to mark touches that
    // belong to no scene.
    ++sceneSerial_;
    running_->onEnter();
    if (sceneListener_) sceneListener_(running_->className(), fade);
}

void Director::endScene(RefPtr<Scene>& scene) {
    if (!scene) return;
    // The local reference keeps the scene alive through onExit and cleanup.
    RefPtr<Scene> old = std::move(scene);
    if (old->isRunning()) old->onExit();
    old->cleanup();
    // The old scene is released here, with everything in it.
}

void Director::applyPendingScene() {
    if (transition_.in) {
        // A fade must finish before the next request is looked at, so a pending scene waits here.
        // The small tolerance lets a sum of frame times that falls a hair short of the duration
        // count as finished.
        if (transition_.elapsed < transition_.duration - 1e-6) return;
        endScene(transition_.out);
        transition_ = {};
    }
    if (!pending_.scene) return;
    // Taken out and cleared before any scene code runs, so a replaceScene called from onExit or
    // onEnter is kept for a later frame instead of being wiped.
    Pending next = std::move(pending_);
    pending_ = {};
    claims_.clear();  // a menu of the old scene never gets the end of its touch
    if (next.fade > 0 && running_) {
        // Both scenes run while the old one fades out and the new one fades in.
        transition_.out = running_;
        // Copied before next.scene is moved from below. transition_.in also has to be set before
        // startScene, since isInTransition and the input checks read it.
        transition_.in = next.scene;
        transition_.duration = next.fade;
        transition_.elapsed = 0;
        startScene(std::move(next.scene), next.fade);
    } else {
        endScene(running_);
        startScene(std::move(next.scene), next.fade);
    }
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    ++frames_;
    totalTime_ += dt;
    ActionManager::instance().update(dt);
    Scheduler::instance().update(dt);
    // Time is added before a change is applied, so a fade that starts in this frame is first drawn
    // at elapsed 0.
    if (transition_.in) transition_.elapsed += dt;
    applyPendingScene();
    if (renderer_) renderer_->render(buildDrawList());
}

const DrawList& Director::buildDrawList() {
    drawList_.clear();
    drawList_.scene = sceneSerial_;
    Affine identity;
    if (transition_.in) {
        // First half: the old scene darkens; second half: the new one brightens.
        double half = transition_.duration / 2;
        bool first = transition_.elapsed < half;
        const Scene* shown = first ? transition_.out.get() : transition_.in.get();
        if (shown) shown->visit(drawList_, identity, 0);
        // k is the amount of black, rising from 0 to 1 and falling back. With a duration of 1,
        // half is 0.5: elapsed 0.25 gives k = 0.5 and a fade of 128, elapsed 0.5 gives 255, and
        // elapsed 0.75 gives 128 again. half is never 0, as a transition is made only for a fade
        // above 0.
        double k = first ? transition_.elapsed / half : 1 - (transition_.elapsed - half) / half;
        drawList_.fade = static_cast<uint8_t>(std::clamp(k, 0.0, 1.0) * 255 + 0.5);
    } else if (running_) {
        running_->visit(drawList_, identity, 0);
    }
    return drawList_;
}

// --- input ---------------------------------------------------------------------------------------

Touch* Director::touchFor(int id) {
    // The pointer goes into touches_ and holds only until that vector grows or shrinks.
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Director::collectReceivers(Node* node) {
    // In drawing order; the callers walk the lists from the back (topmost first).
    for (const auto& child : node->children()) {
        // The lists hold references, so a menu or layer that a handler removes from the scene
        // stays alive until the walk is over.
        if (auto* menu = dynamic_cast<Menu*>(child.get())) menus_.emplace_back(menu);
        if (auto* layer = dynamic_cast<Layer*>(child.get())) layers_.emplace_back(layer);
        collectReceivers(child.get());
    }
}

void Director::handleTouches(TouchPhase phase, std::span<const TouchInput> inputs) {
    // Fingers are tracked even while nobody listens, so deltas stay right afterwards.
    const bool deliver = running_ && !transition_.in && animating_;
    set_.clear();
    for (const TouchInput& in : inputs) {
        Vec2 gl = convertToGL(in.view);
        Touch* t = touchFor(in.id);
        // A known finger that begins again is restarted with fresh positions. An unknown id is
        // taken in whatever the phase, so a move without a begin still gets an entry.
        if (phase == TouchPhase::Began || !t) {
            if (!t) {
                if (touches_.size() >= kMaxTouches) {
                    if (!warnedTooManyTouches_)
                        log::warn("more than " + std::to_string(kMaxTouches) +
                                  " fingers down at once: the extra ones are ignored");
                    warnedTooManyTouches_ = true;
                    continue;
                }
                touches_.push_back(Touch{});
                t = &touches_.back();
            }
            t->id = in.id;
            // A finger that goes down while nobody listens belongs to no scene.
            t->sceneSerial = deliver ? sceneSerial_ : 0;
            t->location = t->previousLocation = t->startLocation = gl;
            t->viewLocation = t->previousViewLocation = in.view;
        } else {
            t->previousLocation = t->location;
            t->previousViewLocation = t->viewLocation;
            t->location = gl;
            t->viewLocation = in.view;
        }
    }
    // Pointers are gathered in a second pass because push_back above may move the whole vector.
    // Fingers dropped at the limit have no entry and are skipped.
    for (const TouchInput& in : inputs)
        if (Touch* t = touchFor(in.id)) set_.push_back(t);

    if (deliver) {
        RefPtr<Scene> scene = running_;
        menus_.clear();
        layers_.clear();
        collectReceivers(scene.get());

        // Menus first: a touch that begins on an item belongs to that menu until it ends.
        std::vector<Touch*> forLayers;
        forLayers.reserve(set_.size());
        for (Touch* t : set_) {
            auto claim = std::find_if(claims_.begin(), claims_.end(),
                                      [&](const Claim& c) { return c.touch == t->id; });
            if (phase == TouchPhase::Began && claim == claims_.end()) {
                bool taken = false;
                for (auto it = menus_.rbegin(); it != menus_.rend() && !taken; ++it) {
                    // The topmost menu that accepts the touch gets it alone; the menus beneath and
                    // the layers do not see it.
                    if ((*it)->touchBegan(*t)) {
                        claims_.push_back({t->id, *it});
                        taken = true;
                    }
                }
                if (!taken) forLayers.push_back(t);
                continue;
            }
            if (claim == claims_.end()) {
                // A finger that went down in scene 3 and is still held when scene 4 starts carries
                // serial 3, so scene 4's layers do not get its moves or its end.
                if (t->sceneSerial == sceneSerial_) forLayers.push_back(t);
                continue;
            }
            // Copied because the erase below destroys the claim. A repeated Began for a claimed
            // finger also comes through here: the claim is dropped and the menu gets
            // touchCancelled.
            RefPtr<Menu> menu = claim->menu;
            if (phase == TouchPhase::Moved) {
                menu->touchMoved(*t);
            } else {
                claims_.erase(claim);
                if (phase == TouchPhase::Ended)
                    menu->touchEnded(*t);
                else
                    menu->touchCancelled();
            }
        }

        if (!forLayers.empty()) {
            TouchSet touches(forLayers.data(), forLayers.size());
            for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
                Layer* layer = it->get();
                // Every enabled layer gets the same set, topmost first. isRunning is asked just
                // before each call, as an earlier handler may have taken this layer off the scene.
                if (!layer->isTouchEnabled() || !layer->isRunning()) continue;
                switch (phase) {
                    case TouchPhase::Began:
                        layer->onTouchesBegan(touches);
                        break;
                    case TouchPhase::Moved:
                        layer->onTouchesMoved(touches);
                        break;
                    case TouchPhase::Ended:
                        layer->onTouchesEnded(touches);
                        break;
                    case TouchPhase::Cancelled:
                        layer->onTouchesCancelled(touches);
                        break;
                }
            }
        }
        menus_.clear();
        layers_.clear();
    } else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Without this, a later finger with the same id would be taken as still claimed by the old
        // menu.
        for (Touch* t : set_)
            std::erase_if(claims_, [&](const Claim& c) { return c.touch == t->id; });
    }

    // Fingers are removed only after delivery, because set_ and the lists built from it point into
    // touches_.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const TouchInput& in : inputs)
            std::erase_if(touches_, [&](const Touch& t) { return t.id == in.id; });
    }
    set_.clear();
}

void Director::handleBackKey() {
    if (!running_ || transition_.in || !animating_) return;
    RefPtr<Scene> scene = running_;
    layers_.clear();
    menus_.clear();
    collectReceivers(scene.get());
    // Moved to a local list so that a handler that causes more input, which refills layers_,
    // cannot disturb this loop. Layers are called in drawing order here, the opposite of touches.
    auto layers = std::move(layers_);
    layers_.clear();
    menus_.clear();
    for (auto& layer : layers)
        if (layer->isKeypadEnabled() && layer->isRunning()) layer->onBackKey();
}

void Director::reset() {
    pending_ = {};
    // Scenes end before the action manager and scheduler are cleared, so onExit and cleanup still
    // find their entries there. In a fade the incoming scene is also running_, so it is ended
    // once, below. The scene serial and the renderer are left as they are.
    endScene(transition_.out);
    transition_ = {};
    endScene(running_);
    claims_.clear();
    touches_.clear();
    warnedTooManyTouches_ = false;
    menus_.clear();
    layers_.clear();
    ActionManager::instance().clear();
    Scheduler::instance().clear();
    drawList_.clear();
    hasView_ = false;
    frameSize_ = {640, 960};
    animating_ = true;
    totalTime_ = 0;
    frames_ = 0;
    sceneListener_ = nullptr;
}

// --- the application -----------------------------------------------------------------------------

namespace {
Application* sharedApplication = nullptr;
}

Application::Application() {
    sharedApplication = this;
}
Application::~Application() {
    // If a newer Application has taken over, destroying the older one must not unregister it.
    if (sharedApplication == this) sharedApplication = nullptr;
}
Application* Application::shared() {
    return sharedApplication;
}
int Application::run() {
    // Gives 0 on success and 1 on failure, in the manner of a process exit code. No frames run in
    // here; they come from calls to Director::mainLoop.
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace tdm
