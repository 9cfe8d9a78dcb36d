// The library's entry points for the Java host: the load entry and the natives of the
// renderer class. The host's Java side declares them as
//
//   package com.quinfell.tandrimo;
//   public final class TandrimoRenderer {
//       static native void nativeSetAssetRoot(String packageOrFolder);
//       static native void nativeInit(int width, int height);
//       static native void nativeRender();
//       static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
//       static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
//       static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
//       static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
//       static native void nativeOnBackPressed();
//       static native void nativeOnPause();
//       static native void nativeOnResume();
//   }
//
// and calls them all on its renderer thread, which is the game's only thread (docs/phone.md
// says how a phone app drives them). The static services the game calls back are
// "com/quinfell/tandrimo/Tandrimo" (exit dialog, interstitials, push advertising) and
// "com/quinfell/tandrimo/TandrimoActivity" (openURL).
//
// The renderer thread is the one that called nativeInit last. A native called on any other
// thread is refused, with one warning for the life of the process: the game has no locks, and
// its GL calls need the renderer's context. Before the first nativeInit any thread may call
// (nativeSetAssetRoot from the activity's onCreate, say); the calls are taken one at a time.
//
// nativeRender runs the game by the monotonic clock: as many 1/60 s steps as have passed since
// the last frame (none at all on a 120 Hz display every other frame; at most five after a
// stall, the rest of which is dropped), then one frame is drawn.
//
// The library draws through OpenGL ES 2.0 in the context the host made current on the renderer
// thread, and plays music and effects through OpenAL; the art comes from the app's package (a
// zip archive, read in place) or a folder.
//
// When the process exits while the renderer thread is inside a native, the exit waits for that
// native to return, and no native runs after it: the director and the caches it would destroy
// are never torn down under a running frame.
#pragma once

#include <jni.h>

extern "C" {

// Stores the VM for later calls into the host, installs the JNI host bridge and reports the
// JNI version the library needs, 1.4 (0x00010004).
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved);

// Where the art is: the app's package itself (".../base.apk", any regular file: a zip archive
// whose assets/ folder holds the pack, read in place), or a folder of loose files. Call it
// before the first nativeInit; until then paths are relative to the working directory. A null
// path, or one that cannot be turned into a path, is refused with a warning; a damaged
// archive warns and leaves every asset missing (the game plays on without its art).
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeSetAssetRoot(JNIEnv* env,
                                                                                      jclass,
                                                                                      jstring root);

// The renderer has a new drawing surface of width x height pixels, its context current on the
// calling thread (which becomes the renderer thread). The first call of the process opens the
// audio, makes the GLES2 renderer in that context and starts the game (title scene); later
// calls keep the running scene, take the new surface size for touches and drawing, forget the
// old context's GL names (the pictures come back as they are drawn) and post
// "event_come_to_foreground".
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeInit(JNIEnv* env, jclass,
                                                                              jint width,
                                                                              jint height);

// One frame of the display: the game steps of 1/60 s that the clock says are due (actions,
// updates, timers, a pending scene change, each step), then drawing once. Nothing happens
// while the game is paused. The first frame after nativeInit or nativeOnResume runs one step:
// the time in the background or without a surface is not game time.
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeRender(JNIEnv* env,
                                                                                jclass);

// Fingers that went down, moved, lifted or were taken away by the system: one entry per
// finger, its pointer id and its position in view pixels (origin top left). The three
// arrays must have the same length; an event with a null array or unequal lengths is
// dropped with a warning.
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesBegin(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys);
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys);
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesEnd(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys);
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys);

// The back key; the running scene decides (exit dialog or nothing).
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnBackPressed(JNIEnv* env,
                                                                                       jclass);

// The activity goes to the background and comes back: frames stop and music and effects
// pause, then all of it resumes where it was. Before nativeInit they do nothing.
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnPause(JNIEnv* env,
                                                                                 jclass);
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeOnResume(JNIEnv* env,
                                                                                  jclass);

}  // extern "C"
