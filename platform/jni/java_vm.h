// The Java VM that loaded the library, and the JNI environment of the calling thread.
#pragma once

#include <jni.h>

namespace tdm::jni {

// What the library asks of the VM, and what its load entry reports.
inline constexpr jint kJniVersion = JNI_VERSION_1_4;

// Stored by the load entry with the version it reports to the VM; null and 0 until the
// library is loaded by a VM (and again after it unloads).
void setJavaVM(JavaVM* vm, jint version);
JavaVM* javaVM();
jint loadedVersion();

// The calling thread's environment. A thread the VM does not know yet is attached for the
// life of this object and detached again at its end, so a borrowed thread is left as found.
// get() is null when no VM is stored or the thread cannot be attached.
class ThreadEnv {
public:
    ThreadEnv();
    ~ThreadEnv();
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

}  // namespace tdm::jni
