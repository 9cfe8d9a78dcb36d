// The JVM test's stand-in for a phone's GL view: an OpenGL ES 2.0 context on Mesa's software
// GL, current on the calling Java thread, whose pixels the test reads back. Declared in Java as
//
//   package com.quinfell.tandrimo;
//   final class GlHarness {
//       static native String open(int width, int height);  // null, or why it failed
//       static native void close();
//       static native byte[] pixels();                      // RGBA, rows top to bottom
//       static native String description();
//   }
//
// Built into libtandrimo_gl_harness.so, beside the diagnostics library; the game never sees it.
#include <jni.h>

#include <memory>
#include <string>

#include "tests/support/egl_context.h"

namespace {

// One context at a time, as a phone's view has; close() destroys it (the context is lost) and
// open() makes a new one.
std::unique_ptr<tdm::testing::EglContext>& context() {
    static std::unique_ptr<tdm::testing::EglContext> c;
    return c;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_quinfell_tandrimo_GlHarness_open(JNIEnv* env, jclass, jint width,
                                                                    jint height) {
    context().reset();
    auto made = std::make_unique<tdm::testing::EglContext>(width, height);
    if (!made->ok()) return env->NewStringUTF(made->error().c_str());
    context() = std::move(made);
    return nullptr;
}

JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_GlHarness_close(JNIEnv*, jclass) {
    context().reset();
}

JNIEXPORT jbyteArray JNICALL Java_com_quinfell_tandrimo_GlHarness_pixels(JNIEnv* env, jclass) {
    if (!context()) return nullptr;
    const auto rgba = context()->readPixels();
    jbyteArray result = env->NewByteArray(static_cast<jsize>(rgba.size()));
    if (!result) return nullptr;
    env->SetByteArrayRegion(result, 0, static_cast<jsize>(rgba.size()),
                            reinterpret_cast<const jbyte*>(rgba.data()));
    return result;
}

JNIEXPORT jstring JNICALL Java_com_quinfell_tandrimo_GlHarness_description(JNIEnv* env, jclass) {
    return env->NewStringUTF(context() ? context()->description().c_str() : "no context");
}

}  // extern "C"
