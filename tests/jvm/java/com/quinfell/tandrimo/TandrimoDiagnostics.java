package com.quinfell.tandrimo;

/**
 * Diagnostics of libtandrimo for this test: the game's state seen from Java and a direct
 * line to the host bridge. The game's own Java side does not declare them, and the product
 * library has none of them: they live in libtandrimo_diagnostics.so, the same game with these
 * beside its natives, which only this test loads.
 */
final class TandrimoDiagnostics {
    private TandrimoDiagnostics() {}

    /** The JNI version the library's load entry reported to this VM (0 if it never ran). */
    static native int loadedVersion();

    /** Whether the VM the load entry stored is the one running this call. */
    static native boolean storedVmIsCurrent();

    /** The running scene's class name; empty before the game starts. */
    static native String sceneName();

    /** Frames run so far; paused frames do not count. */
    static native long frameCount();

    /** A view pixel as the game sees it: {x, y} in design points. */
    static native float[] viewToDesign(float x, float y);

    /** Counts posts of this notification from now on. */
    static native void watchNotification(String name);

    /** Posts since watchNotification, or -1 when not watched. */
    static native int notificationCount(String name);

    /** A host call as the game makes it; the argument as raw UTF-8 (null: none). */
    static native boolean callHost(String classPath, String method, String signature,
                                   byte[] utf8Argument);

    /** The same from a native thread the VM has never seen: {called, still attached}. */
    static native boolean[] callHostFromNewThread(String classPath, String method,
                                                  String signature, byte[] utf8Argument);

    /** Game time: the seconds of 1/60 s steps run so far. */
    static native double gameSeconds();

    /** Frames are paced by this clock from now on (nanoseconds, greater than 0, forward only). */
    static native void setClock(long nanoseconds);

    /** Frames are paced by the monotonic clock again, as on a phone. */
    static native void useSteadyClock();

    /** Keeps the warnings the game logs from now on (they still reach stderr). */
    static native void recordWarnings();

    static native String[] warnings();

    /**
     * Stays inside the game that long, playing frames with fingers down, moving and lifted,
     * in one native call: a slow frame.
     */
    static native void playFor(int milliseconds);
}
