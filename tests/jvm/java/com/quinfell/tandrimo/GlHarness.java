package com.quinfell.tandrimo;

/**
 * The test's stand-in for a phone's GL view (libtandrimo_gl_harness.so): an OpenGL ES 2.0
 * context on Mesa's software GL, current on the calling thread, read back with glReadPixels.
 */
final class GlHarness {
    private GlHarness() {}

    /** Makes a new context of this size current on this thread: null, or why it failed. */
    static native String open(int width, int height);

    /** Destroys the context, as a phone loses it in the background. */
    static native void close();

    /** The surface's pixels: RGBA bytes, rows top to bottom. */
    static native byte[] pixels();

    /** Which GL this is. */
    static native String description();
}
