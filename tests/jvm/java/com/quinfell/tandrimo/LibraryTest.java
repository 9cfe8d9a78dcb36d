package com.quinfell.tandrimo;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import javax.imageio.ImageIO;

/**
 * Drives libtandrimo in a real JVM the way the phone host does, with the recording host
 * classes of this folder, and checks what the host can see.
 *
 * <pre>
 *   java -Xcheck:jni -cp CLASSES com.quinfell.tandrimo.LibraryTest \
 *        --library libtandrimo.so --assets ASSET_DIR [--without-exit-dialog]
 * </pre>
 *
 * With --without-exit-dialog the classpath puts a host class that lacks showExitDialog
 * first, and the test checks that the game skips that call and goes on. With
 * --exit-while-rendering a renderer thread plays while the main thread calls System.exit; the
 * process must end with status {@link #EXIT_STATUS} and nothing else to say.
 *
 * With --phone the test is a phone's app: with --gl-harness the game draws into an OpenGL ES
 * context current on the test's thread, as in a phone's GL view, and what it draws is compared
 * with the headless driver's pictures of the same moments in --pictures (title.png,
 * selection.png, selection-again.png); with --sound, OpenAL Soft writes what the game plays to
 * that wave file, and the test listens to it.
 *
 * Frames are paced by a clock the test moves (1/60 s a frame unless a check says otherwise),
 * so each frame runs exactly one game step.
 *
 * A Java exception left pending by a native is thrown at the call site as soon as the
 * native returns, so every native call goes through {@link #runs}: an exception there is
 * one the library let through.
 */
public final class LibraryTest {
    // Not 2:3, so the exact-fit stretch differs between x and y.
    static final int WIDTH = 720;
    static final int HEIGHT = 1280;

    static final String HOST = "com/quinfell/tandrimo/Tandrimo";
    static final String ACTIVITY = "com/quinfell/tandrimo/TandrimoActivity";
    static final String NO_ARGUMENT = "()V";
    static final String STRING_ARGUMENT = "(Ljava/lang/String;)V";

    // The title's play button, in design points.
    static final float PLAY_X = 141.3f;
    static final float PLAY_Y = 173f;

    static final long SECOND = 1_000_000_000L;
    // Rounded up: a frame of the test is never a hair short of a game step.
    static final long STEP = (SECOND + 59) / 60;

    private static int failures;
    // The clock the library paces frames by, unless a check asks for the real one.
    private static long clock = SECOND;
    private static int surfaceWidth = WIDTH;
    private static int surfaceHeight = HEIGHT;

    private LibraryTest() {}

    public static void main(String[] args) {
        String library = null;
        String assets = null;
        boolean withoutExitDialog = false;
        boolean exitWhileRendering = false;
        String glHarness = null;
        String pictures = null;
        String sound = null;
        boolean phone = false;
        for (int i = 0; i < args.length; ++i) {
            switch (args[i]) {
                case "--library" -> library = args[++i];
                case "--assets" -> assets = args[++i];
                case "--without-exit-dialog" -> withoutExitDialog = true;
                case "--exit-while-rendering" -> exitWhileRendering = true;
                case "--gl-harness" -> glHarness = args[++i];
                case "--pictures" -> pictures = args[++i];
                case "--sound" -> sound = args[++i];
                case "--phone" -> phone = true;
                default -> throw new IllegalArgumentException("unknown argument " + args[i]);
            }
        }
        if (library == null || assets == null) {
            System.err.println(
                "usage: LibraryTest --library PATH --assets DIR"
                + " [--without-exit-dialog | --exit-while-rendering"
                + " | --phone [--gl-harness PATH --pictures DIR] [--sound WAV]]");
            System.exit(2);
        }

        System.load(library);
        if (exitWhileRendering) exitWhileRendering(assets);  // never returns
        TandrimoDiagnostics.recordWarnings();
        TandrimoDiagnostics.setClock(clock);
        if (phone) {
            if (glHarness != null) System.load(glHarness);
            aPhone(assets, glHarness != null ? Path.of(pictures) : null,
                   sound != null ? Path.of(sound) : null);
        } else if (withoutExitDialog) {
            hostWithoutExitDialog(assets);
        } else {
            loadEntry();
            beforeTheSurface();
            firstSurface(assets);
            backKeyOnTheTitle();
            hostMethodThatThrows();
            playButton();
            secondSurface();
            framesAt120Hz();
            pauseAndResume();
            malformedTouches();
            hostStrings();
            failedLookups();
            threadTheVmHasNotSeen();
            nativesFromAnotherThread();
            aNewRendererThread();
        }

        System.out.println(failures == 0 ? "all checks passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    // --- the phone host's runs ----------------------------------------------------------------

    static void loadEntry() {
        section("the load entry");
        check(TandrimoDiagnostics.loadedVersion() == 0x00010004,
              "it reported JNI 1.4 (0x00010004), got 0x"
                  + Integer.toHexString(TandrimoDiagnostics.loadedVersion()));
        check(TandrimoDiagnostics.storedVmIsCurrent(), "it stored the VM that loaded the library");
    }

    static void beforeTheSurface() {
        section("input before the first surface");
        check(runs("a frame", TandrimoRenderer::nativeRender), "a frame is harmless");
        check(runs("the back key", TandrimoRenderer::nativeOnBackPressed),
              "the back key is harmless");
        check(runs("a tap", () -> tap(PLAY_X, PLAY_Y)), "a tap is harmless");
        check(runs("pause", TandrimoRenderer::nativeOnPause), "pause is harmless");
        check(runs("resume", TandrimoRenderer::nativeOnResume), "resume is harmless");
        check(TandrimoDiagnostics.sceneName().isEmpty(), "no scene runs yet");
        check(HostCalls.all().isEmpty(), "no host call was made, got " + HostCalls.all());
    }

    static void firstSurface(String assets) {
        section("a damaged app package");
        try {
            Path broken = Files.createTempFile("tandrimo-broken", ".apk");
            broken.toFile().deleteOnExit();
            Files.write(broken, "PK\u0003\u0004 cut short".getBytes(StandardCharsets.UTF_8));
            int before = TandrimoDiagnostics.warnings().length;
            check(runs("a damaged package", () -> TandrimoRenderer.nativeSetAssetRoot(
                           broken.toString())),
                  "is taken without a Java exception");
            check(TandrimoDiagnostics.warnings().length > before,
                  "and said to be unusable: "
                      + Arrays.toString(TandrimoDiagnostics.warnings()));
        } catch (IOException e) {
            check(false, "the damaged package can be made: " + e);
        }

        section("the first surface");
        TandrimoDiagnostics.watchNotification("event_come_to_foreground");
        TandrimoRenderer.nativeSetAssetRoot(assets);
        check(runs("init", () -> init(WIDTH, HEIGHT)), "nativeInit returns normally");
        frame();
        expectScene("MainScene");
        check(TandrimoDiagnostics.notificationCount("event_come_to_foreground") == 0,
              "starting the game is not coming back to the foreground");
    }

    static void backKeyOnTheTitle() {
        section("the back key on the title");
        HostCalls.clear();
        runs("the back key", TandrimoRenderer::nativeOnBackPressed);
        expectCalls(List.of(new HostCalls.Call("showExitDialog", null)));
        expectScene("MainScene");
    }

    static void hostMethodThatThrows() {
        section("a host method that throws");
        HostCalls.clear();
        HostCalls.failNext("showExitDialog");
        check(runs("the back key", TandrimoRenderer::nativeOnBackPressed),
              "the Java exception does not come back out of the library");
        runs("the back key again", TandrimoRenderer::nativeOnBackPressed);
        expectCalls(List.of(new HostCalls.Call("showExitDialog", null),
                            new HostCalls.Call("showExitDialog", null)));
    }

    static void playButton() {
        section("the play button");
        HostCalls.clear();
        runs("a tap on play", () -> tap(PLAY_X, PLAY_Y));
        expectScene("Selection");
        check(HostCalls.count("showChartBoostInterstital", "main") == 1,
              "patient selection asked once for the \"main\" interstitial, calls: "
                  + HostCalls.all());
    }

    static void secondSurface() {
        section("a second surface");
        HostCalls.clear();
        check(runs("init again", () -> init(1080, 1920)), "nativeInit returns normally");
        for (int i = 0; i < 3; ++i) frame();
        expectScene("Selection");
        check(TandrimoDiagnostics.notificationCount("event_come_to_foreground") == 1,
              "\"event_come_to_foreground\" was posted once, got "
                  + TandrimoDiagnostics.notificationCount("event_come_to_foreground"));
        check(HostCalls.count("showChartBoostInterstital", "main") == 0,
              "patient selection did not start again, calls: " + HostCalls.all());
        float[] corner = TandrimoDiagnostics.viewToDesign(540, 1920);
        check(Math.abs(corner[0] - 320) < 1e-3 && Math.abs(corner[1]) < 1e-3,
              "touches map onto the new surface: view (540, 1920) is design (320, 0), got "
                  + Arrays.toString(corner));
    }

    static void framesAt120Hz() {
        section("frames at 120 Hz");
        // By the test's clock: two seconds of frames 1/120 s apart.
        double before = TandrimoDiagnostics.gameSeconds();
        for (int i = 0; i < 240; ++i) {
            clock += (SECOND + 119) / 120;
            TandrimoDiagnostics.setClock(clock);
            TandrimoRenderer.nativeRender();
        }
        double moved = TandrimoDiagnostics.gameSeconds() - before;
        check(Math.abs(moved - 2.0) < 1e-3,
              "240 frames 1/120 s apart move the game 2 s, got " + moved + " s");

        // By the monotonic clock, as on a phone: two seconds of wall time.
        TandrimoDiagnostics.useSteadyClock();
        before = TandrimoDiagnostics.gameSeconds();
        long start = System.nanoTime();
        long frames = 0;
        for (long next = start; next - start < 2 * SECOND; next += SECOND / 120) {
            sleepUntil(next);
            TandrimoRenderer.nativeRender();
            ++frames;
        }
        double wall = (System.nanoTime() - start) / 1e9;
        moved = TandrimoDiagnostics.gameSeconds() - before;
        // The first frame after a change of clock runs one step before it measures.
        check(Math.abs(moved - wall) < 0.1,
              frames + " frames asked for at 120 Hz over " + wall + " s of wall time move the"
                  + " game as long, not twice as long: " + moved + " s");
        TandrimoDiagnostics.setClock(clock);
        expectScene("Selection");
    }

    static void pauseAndResume() {
        section("pause and resume");
        TandrimoRenderer.nativeOnPause();
        long paused = TandrimoDiagnostics.frameCount();
        for (int i = 0; i < 3; ++i) frame();
        check(TandrimoDiagnostics.frameCount() == paused, "no frame runs in the background");
        TandrimoRenderer.nativeOnResume();
        frame();
        check(TandrimoDiagnostics.frameCount() == paused + 1, "frames run again after resume");
        expectScene("Selection");
    }

    static void malformedTouches() {
        section("touch events the host got wrong");
        float[] one = {10};
        check(runs("null ids", () -> TandrimoRenderer.nativeTouchesBegin(null, one, one)),
              "null ids are dropped");
        check(runs("null positions",
                   () -> TandrimoRenderer.nativeTouchesEnd(new int[] {0}, null, one)),
              "null positions are dropped");
        check(runs("lengths differ",
                   () -> TandrimoRenderer.nativeTouchesBegin(new int[] {0, 1}, one, one)),
              "ids and positions of unequal length are dropped");
        float[] none = {};
        check(runs("no fingers", () -> TandrimoRenderer.nativeTouchesMove(new int[0], none, none)),
              "an event without fingers is harmless");
        frame();
        expectScene("Selection");
    }

    // --- the host bridge ----------------------------------------------------------------------

    static void hostStrings() {
        section("strings handed to the host");
        // The game's text is UTF-8; Java gets exactly those characters, also where the VM's
        // own "modified UTF-8" would differ (U+0000, characters beyond U+FFFF).
        String[][] valid = {
            {"plain ASCII", "https://example.org/privacy?page=4"},
            {"two-byte characters", "caf\u00e9 \u00fcber"},
            {"three-byte characters", "\u20ac \u4e2d\u6587"},
            {"a character beyond U+FFFF", "play \ud83d\ude00 now"},
            {"an embedded NUL", "a\u0000b"},
            {"the empty string", ""},
        };
        for (String[] c : valid) {
            HostCalls.clear();
            boolean called = TandrimoDiagnostics.callHost(ACTIVITY, "openURL", STRING_ARGUMENT,
                                                          c[1].getBytes(StandardCharsets.UTF_8));
            check(called && HostCalls.all().equals(List.of(new HostCalls.Call("openURL", c[1]))),
                  c[0] + " arrives unchanged, calls: " + HostCalls.all());
        }

        Object[][] invalid = {
            {"a stray continuation byte", bytes(0x61, 0x80)},
            {"an overlong '/'", bytes(0xC0, 0xAF)},
            {"an overlong NUL (the VM's own form)", bytes(0xC0, 0x80)},
            {"a sequence cut short", bytes(0xE2, 0x82)},
            {"a sequence cut short at the end", bytes(0x61, 0xF0, 0x9F, 0x98)},
            {"an encoded surrogate pair", bytes(0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80)},
            {"a value beyond U+10FFFF", bytes(0xF4, 0x90, 0x80, 0x80)},
            {"a byte never in UTF-8", bytes(0x61, 0xFF)},
        };
        for (Object[] c : invalid) {
            HostCalls.clear();
            boolean[] called = {true};
            boolean quiet = runs((String) c[0], () -> called[0] = TandrimoDiagnostics.callHost(
                ACTIVITY, "openURL", STRING_ARGUMENT, (byte[]) c[1]));
            check(quiet && !called[0] && HostCalls.all().isEmpty(),
                  c[0] + " is refused and the host is not called, calls: " + HostCalls.all());
        }
    }

    static void failedLookups() {
        section("host calls that cannot be made");
        Object[][] cases = {
            {"a missing class", "com/quinfell/tandrimo/NoSuchHost", "openURL", STRING_ARGUMENT,
             "x"},
            {"a missing method", HOST, "noSuchService", NO_ARGUMENT, null},
            {"a method with another signature", HOST, "showExitDialog", STRING_ARGUMENT, "x"},
            {"an argument the signature has no room for", HOST, "showExitDialog", NO_ARGUMENT, "x"},
            {"a signature whose argument is missing", HOST, "showChartBoostInterstital",
             STRING_ARGUMENT, null},
        };
        for (Object[] c : cases) {
            HostCalls.clear();
            byte[] argument =
                c[4] == null ? null : ((String) c[4]).getBytes(StandardCharsets.UTF_8);
            boolean[] called = {true};
            boolean quiet = runs((String) c[0], () -> called[0] = TandrimoDiagnostics.callHost(
                (String) c[1], (String) c[2], (String) c[3], argument));
            check(quiet && !called[0] && HostCalls.all().isEmpty(),
                  c[0] + ": skipped, nothing left pending, calls: " + HostCalls.all());
        }
    }

    static void threadTheVmHasNotSeen() {
        section("a host call from a thread the VM has not seen");
        HostCalls.clear();
        byte[] mid = "mid".getBytes(StandardCharsets.UTF_8);
        boolean[] result = TandrimoDiagnostics.callHostFromNewThread(
            HOST, "showChartBoostInterstital", STRING_ARGUMENT, mid);
        List<HostCalls.Call> expected =
            List.of(new HostCalls.Call("showChartBoostInterstital", "mid"));
        check(result[0] && HostCalls.all().equals(expected),
              "the thread is attached for the call, calls: " + HostCalls.all());
        check(!result[1], "and detached again afterwards");
    }

    // --- a host that lacks a method -----------------------------------------------------------

    static void hostWithoutExitDialog(String assets) {
        section("a host class without showExitDialog");
        boolean variant = Arrays.stream(Tandrimo.class.getDeclaredMethods())
                              .noneMatch(m -> m.getName().equals("showExitDialog"));
        check(variant, "the host class on the classpath really lacks showExitDialog");

        TandrimoRenderer.nativeSetAssetRoot(assets);
        init(WIDTH, HEIGHT);
        frame();
        expectScene("MainScene");

        HostCalls.clear();
        check(runs("the back key", TandrimoRenderer::nativeOnBackPressed),
              "the back key returns normally, no Java exception left pending");
        check(HostCalls.all().isEmpty(), "nothing was called, calls: " + HostCalls.all());
        check(!TandrimoDiagnostics.callHost(HOST, "showExitDialog", NO_ARGUMENT, null),
              "the bridge reports the call as skipped");
        frame();
        expectScene("MainScene");

        // The skipped call leaves the bridge working for the methods that do exist.
        runs("a tap on play", () -> tap(PLAY_X, PLAY_Y));
        expectScene("Selection");
        check(HostCalls.count("showChartBoostInterstital", "main") == 1,
              "patient selection still reaches the host, calls: " + HostCalls.all());
    }

    // --- the renderer thread -----------------------------------------------------------------

    static void nativesFromAnotherThread() {
        section("natives called from another thread than the renderer's");
        HostCalls.clear();
        long frames = TandrimoDiagnostics.frameCount();
        int warnings = TandrimoDiagnostics.warnings().length;
        // The other thread hammers every native while this one renders, as a host that
        // forgot to queue its events onto the renderer thread would.
        Thread other = new Thread(() -> {
            int[] ids = {0, 1};
            float[] xs = {100, 200};
            float[] ys = {100, 300};
            for (int i = 0; i < 2000; ++i) {
                TandrimoRenderer.nativeTouchesBegin(ids, xs, ys);
                TandrimoRenderer.nativeTouchesMove(ids, ys, xs);
                TandrimoRenderer.nativeRender();
                TandrimoRenderer.nativeTouchesEnd(ids, ys, xs);
                TandrimoRenderer.nativeTouchesCancel(ids, xs, ys);
                TandrimoRenderer.nativeOnBackPressed();
                TandrimoRenderer.nativeOnPause();
                TandrimoRenderer.nativeOnResume();
                TandrimoRenderer.nativeSetAssetRoot("/nowhere");
            }
        }, "not the renderer");
        other.start();
        int mine = 0;
        while (other.isAlive()) {
            frame();
            ++mine;
        }
        join(other);
        check(TandrimoDiagnostics.frameCount() == frames + mine,
              "only the renderer's " + mine + " frames ran, got "
                  + (TandrimoDiagnostics.frameCount() - frames));
        expectScene("Selection");
        check(HostCalls.all().isEmpty(), "the other thread's back key reached nobody, calls: "
                                             + HostCalls.all());
        String[] all = TandrimoDiagnostics.warnings();
        List<String> added = Arrays.asList(all).subList(warnings, all.length);
        check(added.size() == 1 && added.get(0).contains("another thread"),
              "one warning says so, got " + added.size() + ", the first "
                  + added.subList(0, Math.min(3, added.size())));
        // The game is the renderer's as before.
        TandrimoRenderer.nativeOnPause();
        frame();
        check(TandrimoDiagnostics.frameCount() == frames + mine,
              "the renderer still pauses the game");
        TandrimoRenderer.nativeOnResume();
        frame();
        check(TandrimoDiagnostics.frameCount() == frames + mine + 1,
              "and resumes it");
    }

    static void aNewRendererThread() {
        section("a new surface on a new renderer thread");
        long frames = TandrimoDiagnostics.frameCount();
        // An activity made anew brings a new view, whose renderer is another thread.
        Thread renderer = new Thread(() -> {
            init(WIDTH, HEIGHT);
            for (int i = 0; i < 5; ++i) frame();
        }, "the new renderer");
        renderer.start();
        join(renderer);
        check(TandrimoDiagnostics.frameCount() == frames + 5,
              "the new renderer thread runs the game, frames: "
                  + (TandrimoDiagnostics.frameCount() - frames));
        expectScene("Selection");
        frame();
        check(TandrimoDiagnostics.frameCount() == frames + 5,
              "and the old one no longer does");
    }

    // --- exiting while the renderer is inside the library ---------------------------------

    static final int EXIT_STATUS = 3;

    static void exitWhileRendering(String assets) {
        section("System.exit while the renderer thread is inside the library");
        Object inside = new Object();
        boolean[] started = {false};
        Thread renderer = new Thread(() -> {
            TandrimoRenderer.nativeSetAssetRoot(assets);
            TandrimoRenderer.nativeInit(WIDTH, HEIGHT);
            for (int i = 0; i < 20; ++i) TandrimoRenderer.nativeRender();
            synchronized (inside) {
                started[0] = true;
                inside.notifyAll();
            }
            // A frame far longer than the VM waits for a native before it exits anyway; then
            // on, frame after frame, until the process ends.
            TandrimoDiagnostics.playFor(1500);
            while (true) TandrimoRenderer.nativeRender();
        }, "renderer");
        renderer.start();
        synchronized (inside) {
            while (!started[0]) {
                try {
                    inside.wait();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return;
                }
            }
        }
        sleepUntil(System.nanoTime() + 100_000_000L);
        System.out.println("   exiting with status " + EXIT_STATUS + " while the renderer plays");
        System.exit(EXIT_STATUS);
    }

    // --- drawing into a phone's GL view -----------------------------------------------------

    static final int PICTURE_WIDTH = 640;
    static final int PICTURE_HEIGHT = 960;

    static void aPhone(String assets, Path pictures, Path sound) {
        boolean drawing = pictures != null;
        section(drawing ? "a phone's GL view" : "a phone, without a GL view");
        if (drawing) {
            String error = GlHarness.open(PICTURE_WIDTH, PICTURE_HEIGHT);
            if (error != null) {
                check(false, "an OpenGL ES context is current: " + error);
                return;
            }
            System.out.println("   on " + GlHarness.description());
        }
        // The art as a phone has it: inside the app's package, under assets/.
        Path apk = appPackage(Path.of(assets));
        if (apk == null) return;
        TandrimoDiagnostics.recordWarnings();
        TandrimoRenderer.nativeSetAssetRoot(apk.toString());
        init(PICTURE_WIDTH, PICTURE_HEIGHT);
        for (int i = 0; i < 60; ++i) frame();
        expectScene("MainScene");
        check(TandrimoDiagnostics.warnings().length == 0,
              "the title finds all its art in the package, warnings: "
                  + Arrays.toString(TandrimoDiagnostics.warnings()));
        byte[] title = drawing ? GlHarness.pixels() : null;
        if (drawing) expectPicture(title, pictures.resolve("title.png"), "the title");

        section("play");
        tap(PLAY_X, PLAY_Y);
        for (int i = 0; i < 60; ++i) frame();
        expectScene("Selection");
        if (drawing) {
            byte[] selection = GlHarness.pixels();
            expectPicture(selection, pictures.resolve("selection.png"), "patient selection");
            check(differingPixels(title, selection) > title.length / 4 / 10,
                  "and selection does not look like the title");
        }

        section("a new surface, as after the background");
        if (drawing) {
            GlHarness.close();
            String error = GlHarness.open(PICTURE_WIDTH, PICTURE_HEIGHT);
            check(error == null, "a new context is current: " + error);
        }
        init(PICTURE_WIDTH, PICTURE_HEIGHT);
        for (int i = 0; i < 30; ++i) frame();
        expectScene("Selection");
        if (drawing) {
            expectPicture(GlHarness.pixels(), pictures.resolve("selection-again.png"),
                          "selection goes on, its pictures back");
        }

        if (sound != null) listen(sound);
        if (drawing) GlHarness.close();
        check(TandrimoDiagnostics.warnings().length == 0,
              "nothing was missing on the way, warnings: "
                  + Arrays.toString(TandrimoDiagnostics.warnings()));
    }

    /**
     * A zip laid out as an app package: the pack under assets/, beside what an app package
     * also holds (the game must read only its assets/ folder).
     */
    static Path appPackage(Path pack) {
        try {
            Path apk = Files.createTempFile("tandrimo-base", ".apk");
            apk.toFile().deleteOnExit();
            try (ZipOutputStream zip = new ZipOutputStream(Files.newOutputStream(apk));
                 Stream<Path> files = Files.walk(pack)) {
                zip.putNextEntry(new ZipEntry("AndroidManifest.xml"));
                zip.write("<manifest/>".getBytes(StandardCharsets.UTF_8));
                zip.putNextEntry(new ZipEntry("classes.dex"));
                zip.write(new byte[64]);
                for (Path file : (Iterable<Path>) files.filter(Files::isRegularFile)::iterator) {
                    String name = pack.relativize(file).toString().replace('\\', '/');
                    if (name.startsWith(".")) continue;  // the build's stamp
                    zip.putNextEntry(new ZipEntry("assets/" + name));
                    Files.copy(file, zip);
                }
            }
            return apk;
        } catch (IOException e) {
            check(false, "the app package can be made: " + e);
            return null;
        }
    }

    // --- listening to it --------------------------------------------------------------------

    static void listen(Path wave) {
        section("the music, through OpenAL");
        long[] playing = measure(wave, 1.0, true);
        TandrimoRenderer.nativeOnPause();
        long[] background = measure(wave, 1.0, false);
        TandrimoRenderer.nativeOnResume();
        long[] resumed = measure(wave, 1.0, true);
        double playingRms = rms(wave, playing);
        double backgroundRms = rms(wave, background);
        double resumedRms = rms(wave, resumed);
        check(playingRms > 0.003, "selection's music is heard: RMS " + playingRms);
        check(backgroundRms < 1e-4, "silence in the background: RMS " + backgroundRms);
        check(resumedRms > 0.003, "the music again after coming back: RMS " + resumedRms);
        expectScene("Selection");
    }

    /**
     * Lets wall time pass while the writer records (frames running, if asked, about every
     * 1/60 s); the first 0.3 s after a change are left out. The written frames it spanned.
     */
    static long[] measure(Path wave, double seconds, boolean frames) {
        long lead = System.nanoTime() + 300_000_000L;
        while (System.nanoTime() < lead) pace(frames);
        long from = writtenFrames(wave);
        long end = System.nanoTime() + (long) (seconds * SECOND);
        while (System.nanoTime() < end) pace(frames);
        return new long[] {from, writtenFrames(wave)};
    }

    static void pace(boolean frames) {
        sleepUntil(System.nanoTime() + STEP);
        if (frames) frame();
    }

    /** Where the samples start: after the "data" chunk's header, sized only when it closes. */
    static int dataStart(byte[] head) {
        for (int i = 12; i + 8 <= Math.min(head.length, 200); ++i) {
            if (head[i] == 'd' && head[i + 1] == 'a' && head[i + 2] == 't' && head[i + 3] == 'a')
                return i + 8;
        }
        return -1;
    }

    static byte[] readAll(Path file) {
        try {
            return Files.readAllBytes(file);
        } catch (IOException e) {
            return new byte[0];
        }
    }

    static long writtenFrames(Path wave) {
        byte[] bytes = readAll(wave);
        int start = dataStart(bytes);
        return start < 0 ? 0 : (bytes.length - start) / 4;  // 16-bit stereo
    }

    static double rms(Path wave, long[] span) {
        byte[] bytes = readAll(wave);
        int start = dataStart(bytes);
        if (start < 0 || span[1] <= span[0]) return 0;
        double sum = 0;
        long n = 0;
        for (long f = span[0]; f < span[1]; ++f) {
            int at = (int) (start + f * 4);
            if (at + 4 > bytes.length) break;
            int left = (short) ((bytes[at] & 0xff) | (bytes[at + 1] << 8));
            int right = (short) ((bytes[at + 2] & 0xff) | (bytes[at + 3] << 8));
            double v = (left + right) / 65536.0;
            sum += v * v;
            ++n;
        }
        return n == 0 ? 0 : Math.sqrt(sum / n);
    }

    /** The frame as the headless driver draws it, within what two rasterisers differ by. */
    static void expectPicture(byte[] rgba, Path reference, String what) {
        BufferedImage expected;
        try {
            expected = ImageIO.read(reference.toFile());
        } catch (IOException e) {
            check(false, what + ": cannot read " + reference + ": " + e);
            return;
        }
        if (expected == null || expected.getWidth() != PICTURE_WIDTH
            || expected.getHeight() != PICTURE_HEIGHT || rgba == null) {
            check(false, what + ": " + reference + " is not a " + PICTURE_WIDTH + " x "
                             + PICTURE_HEIGHT + " picture, or nothing was read back");
            return;
        }
        long total = 0;
        int off = 0;
        int lit = 0;
        for (int y = 0; y < PICTURE_HEIGHT; ++y) {
            for (int x = 0; x < PICTURE_WIDTH; ++x) {
                int want = expected.getRGB(x, y);
                int i = (y * PICTURE_WIDTH + x) * 4;
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    int got = rgba[i + c] & 0xff;
                    int ref = (want >> (16 - 8 * c)) & 0xff;
                    int d = Math.abs(got - ref);
                    total += d;
                    worst = Math.max(worst, d);
                    if (got > 16) ++lit;
                }
                if (worst > 24) ++off;
            }
        }
        int pixels = PICTURE_WIDTH * PICTURE_HEIGHT;
        double mean = (double) total / (pixels * 3);
        check(lit > pixels / 10, what + ": something is drawn (" + lit / 3 + " lit pixels)");
        check(off <= pixels / 100 && mean < 2.0,
              what + " is drawn as the headless picture shows it: " + off
                  + " pixels off by more than 24, mean difference " + mean);
    }

    static int differingPixels(byte[] a, byte[] b) {
        int n = 0;
        for (int i = 0; i + 3 < Math.min(a.length, b.length); i += 4) {
            if (Math.abs((a[i] & 0xff) - (b[i] & 0xff)) > 24
                || Math.abs((a[i + 1] & 0xff) - (b[i + 1] & 0xff)) > 24
                || Math.abs((a[i + 2] & 0xff) - (b[i + 2] & 0xff)) > 24) {
                ++n;
            }
        }
        return n;
    }

    // --- helpers ------------------------------------------------------------------------------

    /** One frame 1/60 s after the last, by the test's clock. */
    static void frame() {
        clock += STEP;
        TandrimoDiagnostics.setClock(clock);
        TandrimoRenderer.nativeRender();
    }

    static void sleepUntil(long nanoTime) {
        long wait;
        while ((wait = nanoTime - System.nanoTime()) > 0) {
            try {
                Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            }
        }
    }

    static void join(Thread thread) {
        try {
            thread.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    static void init(int width, int height) {
        surfaceWidth = width;
        surfaceHeight = height;
        TandrimoRenderer.nativeInit(width, height);
    }

    /** A design point as the host's view reports it: pixels of the surface, origin top left. */
    static float[] toView(float x, float y) {
        return new float[] {x * surfaceWidth / 640f, surfaceHeight - y * surfaceHeight / 960f};
    }

    /** Finger down, a frame, finger up, a frame. */
    static void tap(float x, float y) {
        float[] view = toView(x, y);
        int[] ids = {0};
        float[] xs = {view[0]};
        float[] ys = {view[1]};
        TandrimoRenderer.nativeTouchesBegin(ids, xs, ys);
        frame();
        TandrimoRenderer.nativeTouchesEnd(ids, xs, ys);
        frame();
    }

    static byte[] bytes(int... values) {
        byte[] b = new byte[values.length];
        for (int i = 0; i < values.length; ++i) b[i] = (byte) values[i];
        return b;
    }

    /** Runs a step; false (and a failure) when a Java exception comes out of it. */
    static boolean runs(String what, Runnable step) {
        try {
            step.run();
            return true;
        } catch (Throwable t) {
            check(false, what + " let a Java exception through: " + t);
            return false;
        }
    }

    static void expectScene(String name) {
        String running = TandrimoDiagnostics.sceneName();
        check(name.equals(running), name + " is running, got \"" + running + "\"");
    }

    static void expectCalls(List<HostCalls.Call> expected) {
        List<HostCalls.Call> calls = HostCalls.all();
        check(calls.equals(expected), "host calls " + expected + ", got " + calls);
    }

    static void section(String name) {
        System.out.println("-- " + name);
    }

    static void check(boolean ok, String what) {
        System.out.println((ok ? "   ok: " : "   FAILED: ") + what);
        if (!ok) ++failures;
    }
}
