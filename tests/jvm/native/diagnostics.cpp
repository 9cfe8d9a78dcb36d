/*
 * Answers the JVM test's native calls by reading the director, the host bridge, the notification
 * centre and the log, and steers the frame pacer's clock. Counts, warnings and the manual time
 * live in process-wide state. The first two are filled by callbacks that the test must install
 * beforehand: watchNotification before notificationCount, recordWarnings before warnings. Host
 * calls are first copied out of Java into plain strings, then made on the calling thread or on a
 * new one.
 */
#include "tests/jvm/native/diagnostics.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/notification.h"
#include "engine/host/host_bridge.h"
#include "platform/jni/frame_pacer.h"
#include "platform/jni/java_vm.h"
#include "platform/jni/jni_strings.h"
#include "platform/jni/renderer_thread.h"

namespace {

// Built on first use and kept until the process ends. The comparator std::less<> lets find() take
// a string_view without making a string for each post.
std::map<std::string, int, std::less<>>& notificationCounts() {
    static std::map<std::string, int, std::less<>> counts;
    return counts;
}

// Owns its text, so that the call can be made on another thread, where this thread's JNIEnv and
// local references are not valid.
struct HostCall {
    std::string classPath, method, signature;
    std::optional<std::string> argument;
};

// Gives nothing when one of the three names cannot be read. A null argument is no failure: it
// stays nullopt, while an empty array becomes an empty string, so the two remain different calls.
std::optional<HostCall> readHostCall(JNIEnv* env, jstring classPath, jstring method,
                                     jstring signature, jbyteArray utf8Argument) {
    auto c = tdm::jni::fromJavaString(env, classPath);
    auto m = tdm::jni::fromJavaString(env, method);
    auto s = tdm::jni::fromJavaString(env, signature);
    if (!c || !m || !s) return std::nullopt;
    HostCall call{*c, *m, *s, std::nullopt};
    if (utf8Argument) {
        const jsize n = env->GetArrayLength(utf8Argument);
        std::string bytes(static_cast<std::size_t>(n), '\0');
        env->GetByteArrayRegion(utf8Argument, 0, n, reinterpret_cast<jbyte*>(bytes.data()));
        call.argument = std::move(bytes);
    }
    return call;
}

// The test's clock: read on the renderer thread, set on the test's.
std::atomic<int64_t> manualNanoseconds{0};

// Nothing here empties the list, so warnings() returns each line kept since recordWarnings() was
// first called.
std::vector<std::string>& recordedWarnings() {
    static std::vector<std::string> lines;
    return lines;
}

bool makeHostCall(const HostCall& call) {
    // The view points into call, which has to live until callStatic returns.
    std::optional<std::string_view> argument;
    if (call.argument) argument = *call.argument;
    return tdm::host().callStatic(call.classPath, call.method, call.signature, argument);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_loadedVersion(JNIEnv*,
                                                                                    jclass) {
    return tdm::jni::loadedVersion();
}

JNIEXPORT jboolean JNICALL
Java_com_quinfell_tandrimo_TandrimoDiagnostics_storedVmIsCurrent(JNIEnv* env, jclass) {
    JavaVM* current = nullptr;
    if (env->GetJavaVM(&current) != JNI_OK) return JNI_FALSE;
    // Without the null check, two null pointers would compare equal and count as a match.
    return current != nullptr && current == tdm::jni::javaVM() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_sceneName(JNIEnv* env,
                                                                                   jclass) {
    tdm::Scene* scene = tdm::Director::instance().runningScene();
    return tdm::jni::newJavaString(env, scene ? scene->className() : std::string_view());
}

JNIEXPORT jlong JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_frameCount(JNIEnv*, jclass) {
    return static_cast<jlong>(tdm::Director::instance().frameCount());
}

JNIEXPORT jfloatArray JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_viewToDesign(
    JNIEnv* env, jclass, jfloat x, jfloat y) {
    const tdm::Vec2 p = tdm::Director::instance().convertToGL({x, y});
    jfloatArray result = env->NewFloatArray(2);
    if (!result) return nullptr;  // the VM's OutOfMemoryError reaches the test
    const jfloat values[2] = {p.x, p.y};
    env->SetFloatArrayRegion(result, 0, 2, values);
    return result;
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_watchNotification(
    JNIEnv* env, jclass, jstring name) {
    auto key = tdm::jni::fromJavaString(env, name);
    if (!key) return;
    auto& counts = notificationCounts();
    // A second watch of the same name leaves the count as it is. Adding another observer would
    // make one post read as 2.
    if (counts.contains(*key)) return;
    counts[*key] = 0;
    // The map's address, the same for the whole process, is passed as the observer; the lambda
    // captures nothing and reaches the map through the function.
    tdm::NotificationCenter::instance().addObserver(&counts, *key, [](std::string_view posted) {
        auto& all = notificationCounts();
        if (auto it = all.find(posted); it != all.end()) ++it->second;
    });
}

JNIEXPORT jint JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_notificationCount(
    JNIEnv* env, jclass, jstring name) {
    auto key = tdm::jni::fromJavaString(env, name);
    // -1 means the name was unreadable or is not watched; 0 means watched but not posted yet.
    if (!key) return -1;
    auto& counts = notificationCounts();
    auto it = counts.find(*key);
    return it == counts.end() ? -1 : it->second;
}

JNIEXPORT jboolean JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_callHost(
    JNIEnv* env, jclass, jstring classPath, jstring method, jstring signature,
    jbyteArray utf8Argument) {
    auto call = readHostCall(env, classPath, method, signature, utf8Argument);
    // The && keeps an empty optional from being dereferenced, so an unreadable call returns false
    // without reaching the host.
    return call && makeHostCall(*call) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jbooleanArray JNICALL
Java_com_quinfell_tandrimo_TandrimoDiagnostics_callHostFromNewThread(JNIEnv* env, jclass,
                                                                     jstring classPath,
                                                                     jstring method,
                                                                     jstring signature,
                                                                     jbyteArray utf8Argument) {
    auto call = readHostCall(env, classPath, method, signature, utf8Argument);
    bool called = false;
    bool stillAttached = false;
    if (call) {
        // The lambda writes to this function's locals by reference, so join() must come before
        // they are read.
        std::thread worker([&] {
            called = makeHostCall(*call);
            void* threadEnv = nullptr;
            JavaVM* vm = tdm::jni::javaVM();
            // GetEnv speaks for the thread it runs on, so the question is asked inside the worker,
            // after the call. It gives JNI_OK only on an attached thread: a call that succeeds and
            // leaves the thread detached yields {true, false}.
            stillAttached = vm && vm->GetEnv(&threadEnv, tdm::jni::kJniVersion) == JNI_OK;
        });
        worker.join();
    }
    jbooleanArray result = env->NewBooleanArray(2);
    if (!result) return nullptr;
    const jboolean values[2] = {static_cast<jboolean>(called),
                                static_cast<jboolean>(stillAttached)};
    env->SetBooleanArrayRegion(result, 0, 2, values);
    return result;
}

JNIEXPORT jdouble JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_gameSeconds(JNIEnv*,
                                                                                     jclass) {
    return tdm::Director::instance().totalTime();
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_setClock(JNIEnv*, jclass,
                                                                               jlong nanoseconds) {
    // Zero stands for no manual clock. setClock(5) finds 0, stores 5 and installs the reader;
    // setClock(9) then finds 5 and only stores 9, which the installed reader returns from then on.
    const bool wasManual = manualNanoseconds.exchange(nanoseconds) != 0;
    if (!wasManual)
        tdm::jni::framePacer().setClock(
            [] { return std::chrono::nanoseconds(manualNanoseconds.load()); });
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_useSteadyClock(JNIEnv*,
                                                                                     jclass) {
    // Resetting to zero lets a later setClock install its reader again; otherwise it would only
    // store a number that the pacer does not read.
    manualNanoseconds.store(0);
    tdm::jni::framePacer().setClock({});
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_recordWarnings(JNIEnv*,
                                                                                     jclass) {
    tdm::log::setWarningSink([](std::string_view message) {
        // Keeps a copy, since the view's text need not outlive the callback.
        recordedWarnings().emplace_back(message);
        // A string_view need not end in a null character, so its length goes along as an int for
        // %.*s.
        std::fprintf(stderr, "tandrimo: warning: %.*s\n", static_cast<int>(message.size()),
                     message.data());
    });
}

JNIEXPORT jobjectArray JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_warnings(JNIEnv* env,
                                                                                       jclass) {
    const auto& lines = recordedWarnings();
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray result =
        env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!result) return nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jstring line = tdm::jni::newJavaString(env, lines[i]);
        env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
        // The array holds the string by now. Without this, local references would pile up with the
        // number of lines.
        if (line) env->DeleteLocalRef(line);
    }
    return result;
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_playFor(JNIEnv*, jclass,
                                                                              jint milliseconds) {
    tdm::jni::RendererCall call("playFor");
    if (!call.allowed()) return;
    // Real time, unaffected by setClock. It is compared only between rounds, so the last round may
    // run past the end, and 0 milliseconds plays no frame.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    tdm::Director& director = tdm::Director::instance();
    const tdm::TouchInput fingers[] = {{0, {10, 50}}, {1, {100, 150}}, {2, {200, 250}}};
    while (std::chrono::steady_clock::now() < end) {
        // Each round puts the fingers down, runs one frame, then moves and lifts them, so the next
        // Began starts with them up. Moved repeats the same points.
        director.handleTouches(tdm::TouchPhase::Began, fingers);
        // Game time is stepped by 1/60 s a round, however long the round really takes.
        director.mainLoop(1.0f / 60);
        director.handleTouches(tdm::TouchPhase::Moved, fingers);
        director.handleTouches(tdm::TouchPhase::Ended, fingers);
    }
}

}  // extern "C"
