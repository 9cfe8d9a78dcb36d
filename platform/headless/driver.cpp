/*
 * Runs the engine with no display by standing in for the host. Construction resets the
 * process-wide state and then hooks recorders into it, so that scene starts, notifications,
 * warnings, audio calls and host calls land in one log. Input goes to the listener first and to
 * the Director second, while frames go the other way round. The gestures and waits are built on
 * step(), which moves simulated time. The engine singletons are shared by the process, so only one
 * driver can be alive at a time.
 */
#include "platform/headless/driver.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/notification.h"
#include "engine/core/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/resources/assets.h"
#include "engine/resources/bitmap_font.h"
#include "engine/resources/image.h"
#include "engine/resources/particle_config.h"
#include "engine/resources/sprite_frames.h"
#include "game/shell/startup.h"

namespace tdm::headless {
namespace {

// A process that has just started: lrand48 in its unseeded state, empty caches.
void freshProcess() {
    // seed48 takes the lowest 16 bits first, so these words form the 48-bit state 0x1234ABCD330E.
    // It also puts back the generator's default multiplier and addend.
    unsigned short initial[3] = {0x330E, 0xABCD, 0x1234};  // lrand48's state before any seeding
    seed48(initial);
    resetEngineRandom();
    Director::instance().reset();
    SpriteFrameCache::instance().clear();
    clearImageCache();
    clearFontCache();
    clearParticleCache();
    log::resetOnce();
    NotificationCenter::instance().clear();
    tandrimo::resetProcess();
}

}  // namespace

// The reset runs before the hooks are installed, so warnings it causes do not enter this driver's
// log. The hooks capture `this`, so they must not be called once the driver is gone.
Driver::Driver(DriverOptions options) {
    freshProcess();
    setAudioEngine(&audio_);
    setHostBridge(&host_);
    log::setWarningSink([this](std::string_view message) {
        Event e(Event::Kind::Warning);
        e.message = std::string(message);
        log_.add(std::move(e));
    });
    // After the sink: a damaged archive's warning is one of the run's own.
    if (!options.assets.empty()) assets::setRoot(options.assets);
    NotificationCenter::instance().setMonitor([this](std::string_view name) {
        Event e(Event::Kind::Notification);
        e.name = std::string(name);
        log_.add(std::move(e));
    });
    Director& d = Director::instance();
    d.setSceneListener([this](std::string_view name, float fade) {
        Event e(Event::Kind::Scene);
        e.name = std::string(name);
        e.fade = fade;
        log_.add(std::move(e));
    });
    // The surface size is known from the start, as the host's view has it before the game runs.
    surfaceSize_ = options.surface;
}

Driver::~Driver() {
    // Resetting while the recorders are still installed lets whatever the teardown warns about or
    // asks of audio and host reach members that are still alive. Unhooking first would lose those
    // calls.
    freshProcess();
    log::setWarningSink(nullptr);
    setAudioEngine(nullptr);
    setHostBridge(nullptr);
}

void Driver::bootGame() {
    tandrimo::rendererInit(static_cast<int>(surfaceSize_.width),
                           static_cast<int>(surfaceSize_.height));
}

void Driver::bootScene(RefPtr<Scene> scene) {
    Director& d = Director::instance();
    // This path skips rendererInit(), so the Director has to be given the surface size here,
    // before the scene starts.
    d.setFrameSize(surfaceSize_);
    d.runWithScene(std::move(scene));
}

void Driver::step(int frames) {
    Director& d = Director::instance();
    // A zero or negative count runs no frame. The counter goes up before the main loop, so time()
    // read during a frame already includes that frame.
    for (int i = 0; i < frames; ++i) {
        // Simulated time runs while the host is in the background too; the frames do not.
        ++frames_;
        d.mainLoop(static_cast<float>(kFrameSeconds));
        if (listener_) listener_->frame(kFrameSeconds);
    }
}

void Driver::wait(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(seconds > 0)) return;
    // A day of frames at the most: beyond that a caller surely made a mistake.
    constexpr double kLongestWait = 24 * 60 * 60;
    // 0.04 s is 2.4 frames and runs 2; 0.005 s is 0.3 of a frame and runs none. The cap gives
    // 5,184,000 frames, which fits the int that step() takes, and it covers infinity too.
    step(static_cast<int>(std::llround(std::min(seconds, kLongestWait) / kFrameSeconds)));
}

void Driver::touches(TouchPhase phase, std::span<const TouchInput> designPoints) {
    Director& d = Director::instance();
    std::vector<TouchInput> view;
    view.reserve(designPoints.size());
    for (const TouchInput& t : designPoints) {
        // The Director expects view pixels while the listener records design points, so each
        // finger is converted for one and passed on unchanged to the other. The listener hears one
        // call per finger, but the Director gets all fingers in a single event.
        view.push_back({t.id, d.convertToView(t.view)});
        if (listener_) listener_->touch(phase, t.view, t.id);
    }
    d.handleTouches(phase, view);
}

void Driver::touch(TouchPhase phase, Vec2 p, int id) {
    TouchInput t{id, p};
    touches(phase, std::span<const TouchInput>(&t, 1));
}

void Driver::touchView(TouchPhase phase, Vec2 viewPixels, int id) {
    TouchInput t{id, viewPixels};
    // The reverse of touches(): the pixels go to the Director as they are, and the listener gets
    // them converted to design points.
    if (listener_) listener_->touch(phase, Director::instance().convertToGL(viewPixels), id);
    Director::instance().handleTouches(phase, std::span<const TouchInput>(&t, 1));
}

void Driver::tap(Vec2 p) {
    touch(TouchPhase::Began, p);
    step();
    touch(TouchPhase::Ended, p);
    step();
}

void Driver::drag(Vec2 from, Vec2 to, int steps) {
    // At least one move is made, which keeps the division below from being by zero and brings the
    // finger to `to` before it lifts.
    steps = std::max(1, steps);
    touch(TouchPhase::Began, from);
    for (int i = 1; i <= steps; ++i) {
        // From x = 100 to x = 200 in 10 steps, the first move has k = 0.1 and lands on 110; the
        // last has k = 1 and lands on 200.
        float k = static_cast<float>(i) / static_cast<float>(steps);
        touch(TouchPhase::Moved, from + (to - from) * k);
        step();
    }
    touch(TouchPhase::Ended, to);
    step();
}

// A single point gives a press and a release with no frame between them; no points give no input.
void Driver::path(std::span<const Vec2> points) {
    if (points.empty()) return;
    touch(TouchPhase::Began, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        touch(TouchPhase::Moved, points[i]);
        step();
    }
    touch(TouchPhase::Ended, points.back());
}

void Driver::back() {
    if (listener_) listener_->back();
    Director::instance().handleBackKey();
}

void Driver::pause() {
    if (listener_) listener_->pause();
    if (Application* app = Application::shared()) {
        app->applicationDidEnterBackground();
    } else {
        // With no application object there is no background handler to call, so the driver stops
        // the animation and the sound itself. resume() mirrors this branch.
        Director::instance().stopAnimation();
        tdm::audio().pauseBackgroundMusic();
        tdm::audio().pauseAllEffects();
    }
}

void Driver::resume() {
    if (listener_) listener_->resume();
    if (Application* app = Application::shared()) {
        app->applicationWillEnterForeground();
    } else {
        Director::instance().startAnimation();
        tdm::audio().resumeBackgroundMusic();
        tdm::audio().resumeAllEffects();
    }
}

void Driver::surface(int width, int height) {
    // Remembered as well as passed on, so that a later bootGame() or bootScene() starts with the
    // new size.
    surfaceSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    tandrimo::rendererInit(width, height);
}

Scene* Driver::scene() const {
    return Director::instance().runningScene();
}

std::string Driver::sceneName() const {
    Scene* s = scene();
    return s ? std::string(s->className()) : std::string();
}

bool Driver::inTransition() const {
    return Director::instance().isInTransition();
}

std::string_view Driver::imageOf(const Node* node) {
    // The first matching type decides. A null node fails every cast and ends in the empty result.
    if (auto* s = dynamic_cast<const Sprite*>(node)) return s->imagePath();
    if (auto* m = dynamic_cast<const MenuItemSprite*>(node)) return m->imagePath();
    if (auto* l = dynamic_cast<const Label*>(node)) return l->fontPath();
    if (auto* p = dynamic_cast<const ParticleSystem*>(node)) return p->filePath();
    return {};
}

namespace {
// Depth first, each node before its own children. The starting node itself is not tested, so
// find() never returns the scene. An empty `image` matches the nodes for which imageOf() has
// nothing to give.
void collect(Node* node, std::string_view image, std::optional<int> tag, std::vector<Node*>& out) {
    for (const auto& child : node->children()) {
        if (Driver::imageOf(child.get()) == image && (!tag || child->tag() == *tag))
            out.push_back(child.get());
        collect(child.get(), image, tag, out);
    }
}
}  // namespace

// The pointers are borrowed from the tree and do not keep their nodes alive, so look again after a
// step that may remove nodes. With no running scene the result is empty.
std::vector<Node*> Driver::find(std::string_view image, std::optional<int> tag) const {
    std::vector<Node*> out;
    if (Scene* s = scene()) collect(s, image, tag, out);
    return out;
}

Node* Driver::findOne(std::string_view image, std::optional<int> tag) const {
    auto all = find(image, tag);
    return all.empty() ? nullptr : all.front();
}

}  // namespace tdm::headless
