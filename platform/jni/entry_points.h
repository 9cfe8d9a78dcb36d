// The library's entry points for the Java host: the load entry and the natives of the
// renderer class. The host's Java side declares them as
//
//   package com.quinfell.tandrimo;
//   public final class TandrimoRenderer {
//       static native void nativeSetAssetRoot(String folder);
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
// and calls them all on its renderer thread, which is the game's only thread. The static
// services the game calls back are "com/quinfell/tandrimo/Tandrimo" (exit dialog,
// interstitials, push advertising) and "com/quinfell/tandrimo/TandrimoActivity" (openURL).
//
// What the library does not do on its own: it draws nothing (no renderer is installed; a GL
// backend would set one on the director) and plays nothing (the engine's silent audio stays
// in place; there is no audio backend for the phone yet).
#pragma once

#include <jni.h>

extern "C" {

// Stores the VM for later calls into the host, installs the JNI host bridge and reports the
// JNI version the library needs, 1.4 (0x00010004).
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved);

// The folder every asset path is relative to (the unpacked art of the host package). Call it
// before the first nativeInit; until then paths are relative to the working directory. A
// null folder, or one that cannot be turned into a path, is refused with a warning.
JNIEXPORT void JNICALL
Java_com_quinfell_tandrimo_TandrimoRenderer_nativeSetAssetRoot(JNIEnv* env, jclass, jstring folder);

// The renderer has a new drawing surface of width x height pixels. The first call of the
// process starts the game (title scene); later calls keep the running scene, take the new
// surface size for touches and restore drawing resources.
JNIEXPORT void JNICALL Java_com_quinfell_tandrimo_TandrimoRenderer_nativeInit(JNIEnv* env, jclass,
                                                                              jint width,
                                                                              jint height);

// One frame of 1/60 s: actions, updates, timers, a pending scene change (and drawing, once a
// renderer is installed). Nothing happens while the game is paused or before nativeInit.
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
