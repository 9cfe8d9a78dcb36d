#include "platform/jni/entry_points.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/host/host_bridge.h"
#include "engine/render/draw_list.h"
#include "engine/resources/assets.h"
#include "game/shell/startup.h"
#include "platform/gles2/gles2_renderer.h"
#include "platform/jni/frame_pacer.h"
#include "platform/jni/java_vm.h"
#include "platform/jni/jni_host_bridge.h"
#include "platform/jni/jni_strings.h"
#include "platform/jni/renderer_thread.h"
#include "platform/openal/mpg123/mp3_decoder.h"
#include "platform/openal/openal_audio.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

using tdm::jni::RendererCall;

tdm::jni::JniHostBridge& bridge() {
    // Never destroyed, like the director (see Director::instance).
    static auto& b = *new tdm::jni::JniHostBridge();
    return b;
}

// The phone's audio: made at the first nativeInit, ended by the exit handler (its stream thread
// and device must stop before the process does; nothing else may end it while a native could
// still play a sound).
tdm::openal::OpenALAudio* phoneAudio = nullptr;

void installAudio() {
    if (phoneAudio) return;
    phoneAudio = new tdm::openal::OpenALAudio(std::make_unique<tdm::openal::NativeDecoder>());
    tdm::setAudioEngine(phoneAudio);
    tdm::jni::setExitCleanup([] {
        tdm::setAudioEngine(nullptr);
        delete phoneAudio;
        phoneAudio = nullptr;
    });
}

// The phone's renderer, drawing in the context the host's GL view makes current on the renderer
// thread. Never destroyed: its destructor deletes GL names, which needs a context that is long
// gone when the process ends.
tdm::gles2::Gles2Renderer* phoneRenderer = nullptr;

// Before the game sees the new surface: the first makes the renderer in the context current
// now; a later one (a new context) has its size, and rendererInit() reloads the textures.
void prepareRenderer(int width, int height) {
    if (!phoneRenderer) {
        phoneRenderer = new tdm::gles2::Gles2Renderer(width, height);
        tdm::Director::instance().setRenderer(phoneRenderer);
        tdm::log::debug("drawing with OpenGL ES 2.0: " +
                        tdm::gles2::Gles2Renderer::describeContext());
        return;
    }
    phoneRenderer->setSurfaceSize(width, height);
}

// Reused from event to event: touches arrive many times a second. One set per thread, as
// they are filled before the gate decides whether the calling thread may go in.
thread_local std::vector<jint> touchIds;
thread_local std::vector<jfloat> touchXs, touchYs;
thread_local std::vector<tdm::TouchInput> touchInputs;

enum class TouchEvent { Read, Empty, Missing, Unequal };

// Copies the event out of its Java arrays. Done before the game is entered: reading Java
// arrays is a call into the VM, which may be exiting and never give the thread back.
TouchEvent readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) return TouchEvent::Missing;
    const jsize n = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) return TouchEvent::Unequal;
    const auto count = static_cast<std::size_t>(n);
    touchIds.resize(count);
    touchXs.resize(count);
    touchYs.resize(count);
    env->GetIntArrayRegion(ids, 0, n, touchIds.data());
    env->GetFloatArrayRegion(xs, 0, n, touchXs.data());
    env->GetFloatArrayRegion(ys, 0, n, touchYs.data());
    touchInputs.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        touchInputs[i] = {touchIds[i], {touchXs[i], touchYs[i]}};
    return count > 0 ? TouchEvent::Read : TouchEvent::Empty;
}

void deliverTouches(JNIEnv* env, const char* native, tdm::TouchPhase phase, jintArray ids,
                    jfloatArray xs, jfloatArray ys) {
    const TouchEvent event = readTouches(env, ids, xs, ys);
    RendererCall call(native);
    if (!call.allowed()) return;
    switch (event) {
        case TouchEvent::Missing:
            tdm::log::warnOnce("jni touches null", "touch event without ids or positions: dropped");
            return;
        case TouchEvent::Unequal:
            tdm::log::warnOnce("jni touches length",
                               "touch event whose ids and positions differ in number: dropped");
            return;
        case TouchEvent::Empty:
            return;
        case TouchEvent::Read:
            break;
    }
    tdm::Director::instance().handleTouches(phase, touchInputs);
}

// One frame of the phone's display: the game steps the 1/60 s that have passed by the clock,
// then the frame is drawn once.
void runFrame() {
    tdm::Director& director = tdm::Director::instance();
    if (!director.isAnimating()) return;
    const int steps = tdm::jni::framePacer().stepsDue();
    tdm::Renderer* renderer = director.renderer();
    if (steps == 0) {
        if (renderer) renderer->render(director.buildDrawList());
        return;
    }
    // Only the last step draws: a phone shows one picture per frame.
    director.setRenderer(nullptr);
    for (int i = 1; i < steps && director.isAnimating(); ++i) director.mainLoop(kFrameSeconds);
    director.setRenderer(renderer);
    director.mainLoop(kFrameSeconds);
}

}  // namespace

namespace tdm::jni {

FramePacer& framePacer() {
    // Never destroyed, like the director (see Director::instance).
    static auto& pacer = *new FramePacer();
    return pacer;
}

}  // namespace tdm::jni

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    tdm::jni::setJavaVM(vm, tdm::jni::kJniVersion);
    tdm::setHostBridge(&bridge());
    tdm::jni::guardExitHandlers();
    return tdm::jni::kJniVersion;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    tdm::setHostBridge(nullptr);
    tdm::jni::setJavaVM(nullptr, 0);
}

JNIEXPORT void JNICALL
Java_com_quinfell_tandrimo_TandrimoRenderer_nativeSetAssetRoot(JNIEnv* env, jclass, jstring root) {
    auto path = tdm::jni::fromJavaString(env, root);
    RendererCall call("nativeSetAssetRoot");
    if (!call.allowed()) return;
    // A NUL would cut the path short at the system call: another folder than the one named.
    if (!path || path->find('\0') != std::string::npos) {
        tdm::log::warn("asset root refused: no path given, or not a valid one");
        return;
    }
    // The app's package (".../base.apk", a regular file) is read in place as a zip archive,
    // the pack in its assets/ folder; a folder is read as loose files.
    if (!tdm::assets::setRoot(*path)) return;  // a damaged archive: it said why
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec) && !std::filesystem::is_directory(*path, ec))
        // Kept even so: every missing file is then reported by the engine as it is asked for.
        tdm::log::warn("asset root is neither a folder nor an app package: " + *path);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeInit(JNIEnv*, jclass,
                                                                              jint width,
                                                                              jint height) {
    RendererCall call("nativeInit", RendererCall::Kind::NewSurface);
    if (!call.allowed()) return;
    installAudio();
    prepareRenderer(width, height);
    tandrimo::rendererInit(width, height);
    // The time the surface took to come is not game time.
    tdm::jni::framePacer().restart();
    // The audio device and GL driver opened just now may have exit handlers of their own: the
    // library's must still run first. (The game's own process-wide objects are never destroyed.)
    tdm::jni::guardExitHandlers();
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeRender(JNIEnv*, jclass) {
    RendererCall call("nativeRender");
    if (!call.allowed()) return;
    runFrame();
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesBegin(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, "nativeTouchesBegin", tdm::TouchPhase::Began, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, "nativeTouchesMove", tdm::TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesEnd(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, "nativeTouchesEnd", tdm::TouchPhase::Ended, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, "nativeTouchesCancel", tdm::TouchPhase::Cancelled, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnBackPressed(JNIEnv*,
                                                                                       jclass) {
    RendererCall call("nativeOnBackPressed");
    if (!call.allowed()) return;
    tdm::Director::instance().handleBackKey();
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnPause(JNIEnv*, jclass) {
    RendererCall call("nativeOnPause");
    if (!call.allowed()) return;
    if (tdm::Application* app = tdm::Application::shared()) app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnResume(JNIEnv*, jclass) {
    RendererCall call("nativeOnResume");
    if (!call.allowed()) return;
    if (tdm::Application* app = tdm::Application::shared()) app->applicationWillEnterForeground();
    // The time spent in the background is not game time.
    tdm::jni::framePacer().restart();
}

}  // extern "C"
