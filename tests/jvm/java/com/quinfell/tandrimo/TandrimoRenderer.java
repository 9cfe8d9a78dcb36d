package com.quinfell.tandrimo;

/**
 * The natives of libtandrimo that the host's renderer calls, all on its renderer thread
 * (platform/jni/entry_points.h has the native side). The phone host calls nativeInit each
 * time a new drawing surface has its size, nativeRender once a frame, the touch natives with
 * one entry per pointer (id and view pixels, origin top left), nativeOnBackPressed for the
 * back key, and nativeOnPause/nativeOnResume when the activity leaves and comes back.
 */
public final class TandrimoRenderer {
    private TandrimoRenderer() {}

    /**
     * Where the art is, before the first nativeInit: the app's package (a zip archive with the
     * pack under assets/) or a folder.
     */
    static native void nativeSetAssetRoot(String packageOrFolder);

    /** A new drawing surface: the first starts the game, later ones restore resources. */
    static native void nativeInit(int width, int height);

    /** One frame of 1/60 s. */
    static native void nativeRender();

    static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);

    static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);

    static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    static native void nativeOnBackPressed();

    static native void nativeOnPause();

    static native void nativeOnResume();
}
