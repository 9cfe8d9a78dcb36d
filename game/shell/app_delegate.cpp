#include "game/shell/app_delegate.h"

#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/core/notification.h"
#include "engine/render/draw_list.h"
#include "game/frontend/main_scene.h"
#include "game/shell/progress.h"
#include "game/shell/startup.h"

namespace tandrimo {
namespace {

// Exactly one delegate lives for the whole process; resetProcess() stands in for a new process.
std::unique_ptr<AppDelegate>& delegate() {
    // Never destroyed, like the director (see Director::instance).
    static auto& d = *new std::unique_ptr<AppDelegate>();
    return d;
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    // The view is already open with the host's surface; the design space is fixed at
    // 640 x 960, exact fit, 2D, statistics off, 60 frames a second.
    tdm::Director::instance().runWithScene(MainScene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    tdm::Director::instance().stopAnimation();
    if (inBackground_) return;
    inBackground_ = true;
    musicWasPlaying_ = tdm::audio().isBackgroundMusicPlaying();
    tdm::audio().pauseBackgroundMusic();
    // The game pauses no single effect of its own, so pausing all and resuming all brings back
    // exactly the effects that were sounding.
    tdm::audio().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    tdm::Director::instance().startAnimation();
    if (!inBackground_) return;
    inBackground_ = false;
    if (musicWasPlaying_) tdm::audio().resumeBackgroundMusic();
    tdm::audio().resumeAllEffects();
}

void rendererInit(int width, int height) {
    tdm::Director& director = tdm::Director::instance();
    if (!director.hasView()) {
        director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        delegate() = std::make_unique<AppDelegate>();
        delegate()->run();
        return;
    }
    // A new drawing context: the textures are gone, the game is not. The new surface may
    // have another size, and touches must map to it.
    director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    if (tdm::Renderer* r = director.renderer()) r->reloadTextures();
    tdm::NotificationCenter::instance().postNotification("event_come_to_foreground");
}

void resetProcess() {
    delegate().reset();
    resetProgress();
}

}  // namespace tandrimo
