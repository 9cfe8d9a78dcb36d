#include "platform/jni/jni_host_bridge.h"

#include <string>

#include "engine/core/log.h"
#include "platform/jni/java_vm.h"
#include "platform/jni/jni_strings.h"
#include "platform/jni/renderer_thread.h"

namespace tdm::jni {
namespace {

// NUL-terminated: they go to the VM as they are.
constexpr char kNoArgument[] = "()V";
constexpr char kStringArgument[] = "(Ljava/lang/String;)V";

std::string describe(std::string_view classPath, std::string_view method) {
    std::string s(classPath);
    s += '.';
    s += method;
    return s;
}

// True when an exception was pending (it is gone afterwards).
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Deletes a local reference when the scope ends, on every way out.
struct LocalRef {
    JNIEnv* env;
    jobject ref;
    ~LocalRef() {
        if (ref) env->DeleteLocalRef(ref);
    }
};

enum class Outcome { Skipped, BadArgument, Threw, Called };

// The call itself, all of it in the VM.
Outcome callJava(const std::string& className, const std::string& methodName, const char* signature,
                 std::optional<std::string_view> arg) {
    ThreadEnv threadEnv;
    JNIEnv* env = threadEnv.get();
    if (!env) return Outcome::Skipped;

    // A missing class or method is an ordinary case (an older host): skipped without a word.
    jclass klass = env->FindClass(className.c_str());
    if (!klass) {
        clearException(env);
        return Outcome::Skipped;
    }
    LocalRef classRef{env, klass};
    jmethodID id = env->GetStaticMethodID(klass, methodName.c_str(), signature);
    if (!id) {
        clearException(env);
        return Outcome::Skipped;
    }

    jvalue args[1] = {};
    LocalRef stringRef{env, nullptr};
    if (arg) {
        jstring text = newJavaString(env, *arg);
        if (!text) return Outcome::BadArgument;
        stringRef.ref = text;
        args[0].l = text;
    }
    env->CallStaticVoidMethodA(klass, id, args);
    return clearException(env) ? Outcome::Threw : Outcome::Called;
}

}  // namespace

bool JniHostBridge::callStatic(std::string_view classPath, std::string_view method,
                               std::string_view signature, std::optional<std::string_view> arg) {
    const char* expected = arg ? kStringArgument : kNoArgument;
    if (signature != expected) {
        log::warnOnce("jni signature " + describe(classPath, method),
                      "host call " + describe(classPath, method) + " refused: signature " +
                          std::string(signature) + (arg ? " with" : " without") +
                          " a string argument");
        return false;
    }
    auto className = utf8ToModifiedUtf8(classPath);
    auto methodName = utf8ToModifiedUtf8(method);
    if (!className || !methodName) {
        log::warnOnce("jni name " + describe(classPath, method),
                      "host call refused: class or method name is not valid UTF-8");
        return false;
    }

    Outcome outcome = Outcome::Skipped;
    {
        // Java may be exiting: the exit must not wait for this thread, which the VM may never
        // give back.
        OutsideTheGame outside;
        outcome = callJava(*className, *methodName, expected, arg);
    }
    switch (outcome) {
        case Outcome::Skipped:
            return false;
        case Outcome::BadArgument:
            log::warnOnce("jni argument " + describe(classPath, method),
                          "host call " + describe(classPath, method) +
                              " skipped: its argument is not valid UTF-8");
            return false;
        case Outcome::Threw:
            // The method ran and failed on the Java side; the game goes on as if it had worked.
            log::warnOnce("jni exception " + describe(classPath, method),
                          "host call " + describe(classPath, method) + " threw a Java exception");
            return true;
        case Outcome::Called:
            return true;
    }
    return false;
}

}  // namespace tdm::jni
