#include "platform/jni/entry_points.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/host/host_bridge.h"
#include "engine/resources/assets.h"
#include "game/shell/startup.h"
#include "platform/jni/java_vm.h"
#include "platform/jni/jni_host_bridge.h"
#include "platform/jni/jni_strings.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

tdm::jni::JniHostBridge& bridge() {
    static tdm::jni::JniHostBridge b;
    return b;
}

// Reused from event to event: touches arrive many times a second.
std::vector<jint> touchIds;
std::vector<jfloat> touchXs, touchYs;
std::vector<tdm::TouchInput> touchInputs;

void deliverTouches(JNIEnv* env, tdm::TouchPhase phase, jintArray ids, jfloatArray xs,
                    jfloatArray ys) {
    if (!ids || !xs || !ys) {
        tdm::log::warnOnce("jni touches null", "touch event without ids or positions: dropped");
        return;
    }
    const jsize n = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
        tdm::log::warnOnce("jni touches length",
                           "touch event whose ids and positions differ in number: dropped");
        return;
    }
    if (n == 0) return;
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
    tdm::Director::instance().handleTouches(phase, touchInputs);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    tdm::jni::setJavaVM(vm, tdm::jni::kJniVersion);
    tdm::setHostBridge(&bridge());
    return tdm::jni::kJniVersion;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    tdm::setHostBridge(nullptr);
    tdm::jni::setJavaVM(nullptr, 0);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeSetAssetRoot(
    JNIEnv* env, jclass, jstring folder) {
    auto path = tdm::jni::fromJavaString(env, folder);
    // A NUL would cut the path short at the system call: another folder than the one named.
    if (!path || path->find('\0') != std::string::npos) {
        tdm::log::warn("asset root refused: no folder given, or not a valid path");
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(*path, ec))
        tdm::log::warn("asset root is not a folder: " + *path);
    // Kept even so: every missing file is then reported by the engine as it is asked for.
    tdm::assets::setRoot(*path);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeInit(JNIEnv*, jclass,
                                                                              jint width,
                                                                              jint height) {
    tandrimo::rendererInit(width, height);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeRender(JNIEnv*, jclass) {
    tdm::Director::instance().mainLoop(kFrameSeconds);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesBegin(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, tdm::TouchPhase::Began, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, tdm::TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesEnd(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, tdm::TouchPhase::Ended, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    deliverTouches(env, tdm::TouchPhase::Cancelled, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnBackPressed(JNIEnv*,
                                                                                       jclass) {
    tdm::Director::instance().handleBackKey();
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (tdm::Application* app = tdm::Application::shared()) app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnResume(JNIEnv*, jclass) {
    if (tdm::Application* app = tdm::Application::shared()) app->applicationWillEnterForeground();
}

}  // extern "C"
