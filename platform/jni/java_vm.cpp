#include "platform/jni/java_vm.h"

#include <atomic>

namespace tdm::jni {
namespace {
// Written on the thread that loads the library, read on the renderer thread.
std::atomic<JavaVM*> storedVM{nullptr};
std::atomic<jint> storedVersion{0};
}  // namespace

void setJavaVM(JavaVM* vm, jint version) {
    storedVersion.store(version);
    storedVM.store(vm);
}

jint loadedVersion() {
    return storedVersion.load();
}

JavaVM* javaVM() {
    return storedVM.load();
}

ThreadEnv::ThreadEnv() : vm_(javaVM()) {
    if (!vm_) return;
    void* env = nullptr;
    jint status = vm_->GetEnv(&env, kJniVersion);
    if (status == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
    } else if (status == JNI_EDETACHED) {
        JNIEnv* attachedEnv = nullptr;
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attachedEnv), nullptr) == JNI_OK) {
            env_ = attachedEnv;
            attached_ = true;
        }
    }
    // JNI_EVERSION: the VM does not speak our version; env_ stays null and callers skip.
}

ThreadEnv::~ThreadEnv() {
    if (attached_) vm_->DetachCurrentThread();
}

}  // namespace tdm::jni
