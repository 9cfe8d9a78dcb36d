// Diagnostics for the JVM test of the library: what the game's state looks like from the
// Java side, and a direct line to the host bridge. The game's own Java classes need not
// declare them (the VM binds only the natives a class declares); the test declares them as
//
//   package com.quinfell.tandrimo;
//   final class TandrimoDiagnostics {
//       static native int loadedVersion();
//       static native boolean storedVmIsCurrent();
//       static native String sceneName();
//       static native long frameCount();
//       static native float[] viewToDesign(float x, float y);
//       static native void watchNotification(String name);
//       static native int notificationCount(String name);
//       static native boolean callHost(String classPath, String method, String signature,
//                                      byte[] utf8Argument);
//       static native boolean[] callHostFromNewThread(String classPath, String method,
//                                                     String signature, byte[] utf8Argument);
//       static native double gameSeconds();
//       static native void setClock(long nanoseconds);
//       static native void useSteadyClock();
//       static native void recordWarnings();
//       static native String[] warnings();
//       static native void playFor(int milliseconds);
//   }
//
// They are built into libtandrimo_diagnostics.so, the game's library with these beside its
// natives, which only the JVM test loads; the product, libtandrimo.so, has none of them.
#pragma once

#include <jni.h>

extern "C" {

// The version the load entry reported to the VM (0 if it never ran).
JNIEXPORT jint JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_loadedVersion(JNIEnv*,
                                                                                    jclass);
// Whether the VM stored at load is the one running this call.
JNIEXPORT jboolean JNICALL
Java_com_quinfell_tandrimo_TandrimoDiagnostics_storedVmIsCurrent(JNIEnv* env, jclass);
// The class name of the running scene; empty before the game starts.
JNIEXPORT jstring JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_sceneName(JNIEnv* env,
                                                                                   jclass);
// Frames the director has run (paused frames do not count).
JNIEXPORT jlong JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_frameCount(JNIEnv*, jclass);
// A view pixel as the game sees it: {x, y} in design points.
JNIEXPORT jfloatArray JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_viewToDesign(
    JNIEnv* env, jclass, jfloat x, jfloat y);
// Starts counting posts of a notification; notificationCount reports how many since then.
JNIEXPORT void JNICALL
Java_com_quinfell_tandrimo_TandrimoDiagnostics_watchNotification(JNIEnv* env, jclass, jstring name);
JNIEXPORT jint JNICALL
Java_com_quinfell_tandrimo_TandrimoDiagnostics_notificationCount(JNIEnv* env, jclass, jstring name);
// A host call as the game makes it, with the argument as raw UTF-8 bytes (null: none).
// Returns what the bridge returns: whether the method was found and called.
JNIEXPORT jboolean JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_callHost(
    JNIEnv* env, jclass, jstring classPath, jstring method, jstring signature,
    jbyteArray utf8Argument);
// The same from a new native thread the VM has never seen: {called, still attached after}.
JNIEXPORT jbooleanArray JNICALL
Java_com_quinfell_tandrimo_TandrimoDiagnostics_callHostFromNewThread(JNIEnv* env, jclass,
                                                                     jstring classPath,
                                                                     jstring method,
                                                                     jstring signature,
                                                                     jbyteArray utf8Argument);

// Game time: the seconds of 1/60 s steps the director has run.
JNIEXPORT jdouble JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_gameSeconds(JNIEnv*,
                                                                                     jclass);
// Frames are paced by a clock the test sets (nanoseconds, only ever forward), from now on.
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_setClock(JNIEnv*, jclass,
                                                                               jlong nanoseconds);
// Back to the monotonic clock a phone uses.
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_useSteadyClock(JNIEnv*,
                                                                                     jclass);
// Keeps every warning the game logs from now on (they still go to stderr too).
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_recordWarnings(JNIEnv*,
                                                                                     jclass);
JNIEXPORT jobjectArray JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_warnings(JNIEnv* env,
                                                                                       jclass);

// Stays inside the game for that long, playing frame after frame with fingers going down,
// moving and lifting, as one native call: a slow phone's frame, made long enough that the
// process can be told to exit while it runs.
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoDiagnostics_playFor(JNIEnv*, jclass,
                                                                              jint milliseconds);

}  // extern "C"
