#!/usr/bin/env python3
"""The browser build in Debian's headless Chromium, against the native build.

    python3 tests/web/browser_test.py --web build/web --tandrimo build/default/tandrimo \
        --assets build/default/assets

Serves the page on 127.0.0.1 (a free port) and checks, each as one line ok/FAILED:
  - the title scene appears, and after one second its canvas matches `tandrimo run`'s screenshot;
  - patient 1's walkthrough, recorded natively (`tandrimo autoplay --record`) and fed through
    Module.tandrimoCommand, answers line for line as `tandrimo run` does and reaches LastScene;
  - played live, a mouse click and a touch on the play button each lead to Selection and start
    the sound the browser held back, and two fingers down are two touches with the browser's ids;
  - the back key opens the in-page exit dialog, and a link opens only after the grown-ups' sum;
  - the page hidden stops the game clock, shown again starts it.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError, compare  # noqa: E402
from serve import serve  # noqa: E402

PLAY = (141.0, 173.0)  # the title's play button, design points
RATE = (87.0, 69.0)  # and its rate button
# The WebGL picture against the software reference: the renderers place every corner on the
# same pixel, so what differs is filtering and blending rounding.
MEAN_TOLERANCE = 2.0
FAR_TOLERANCE = 0.005


def native(tandrimo, assets, *args, script=None):
    r = subprocess.run([tandrimo, *args, "--assets", assets], input=script, capture_output=True,
                       text=True, timeout=300,
                       env={**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    if r.returncode != 0:
        raise RuntimeError("tandrimo %s failed (%d):\n%s" % (" ".join(args), r.returncode, r.stderr))
    return r.stdout


def command(page, line):
    return page.evaluate("Module.tandrimoCommand(%s)" % json.dumps(line))


def commands(page, lines, batch=200):
    out = []
    for i in range(0, len(lines), batch):
        out += page.evaluate("(%s).flatMap(l => Module.tandrimoCommand(l))" % json.dumps(lines[i:i + batch]),
                             timeout=300)
    return out


def state(page):
    return page.evaluate("Module.tandrimoState()")


def started(page):
    page.wait_for("window.Module && Module.firstFrameAt !== null", 90, "the first frame")


def view_point(page, design):
    """Design points to the page's CSS pixels (exact fit, y up)."""
    w, h = page.evaluate("[innerWidth, innerHeight]")
    return design[0] / 640 * w, (960 - design[1]) / 960 * h


def wait_scene(page, name, seconds=20):
    page.wait_for("Module.tandrimoState().scene === %s" % json.dumps(name), seconds, "scene " + name)


def next_frames(page, n=2):
    page.evaluate("new Promise(r => { let k = %d; const f = () => --k ? requestAnimationFrame(f) : r(); "
                  "requestAnimationFrame(f); })" % n)


# --- the checks ------------------------------------------------------------------------------------

def check_title_matches(b, url, args, work):
    reference = os.path.join(work, "title.png")
    native(args.tandrimo, args.assets, "run",
           script='{"cmd":"wait","s":1}\n{"cmd":"screenshot","path":"%s"}\n' % reference)
    page = b.open(url + "?automation")
    started(page)
    s = state(page)
    assert s["scene"] == "MainScene" and s["t"] == 0, s
    command(page, '{"cmd":"wait","s":1}')
    reply = command(page, '{"cmd":"screenshot","path":"x.png"}')[-1]
    assert "not available in the browser" in reply, reply
    next_frames(page)
    shot = page.screenshot(clip=(0, 0, 640, 960))
    with open(os.path.join(work, "title-web.png"), "wb") as f:
        f.write(shot)
    with open(reference, "rb") as f:
        mean, far = compare(f.read(), shot)
    assert mean <= MEAN_TOLERANCE and far <= FAR_TOLERANCE, (
        "canvas differs from the headless screenshot: mean %.2f (at most %.2f), %.2f%% of pixels "
        "far off (at most %.2f%%); pictures in %s" % (mean, MEAN_TOLERANCE, far * 100,
                                                      FAR_TOLERANCE * 100, work))
    return "mean difference %.2f/255, %.3f%% pixels far off" % (mean, far * 100)


def check_walkthrough(b, url, args, work):
    script = os.path.join(work, "patient1.jsonl")
    native(args.tandrimo, args.assets, "autoplay", "--patient", "1", "--record", script)
    with open(script) as f:
        lines = [l.rstrip("\n") for l in f if l.strip()]
    # Lines a session refuses, answered as `tandrimo run` answers them (the C++ exceptions
    # behind the replies work in wasm too), and the state the walk ends in.
    lines = ['not json', '{"cmd":"nope"}', '{"cmd":"tap","x":"a"}', '[1,[2]]'] + lines
    lines += ['{"cmd":"scene"}', '{"cmd":"flags"}', '{"cmd":"time"}']
    expected = native(args.tandrimo, args.assets, "run", script="\n".join(lines) + "\n").splitlines()
    page = b.open(url + "?automation")
    started(page)
    start = time.monotonic()
    got = commands(page, lines)
    took = time.monotonic() - start
    # Warnings name the host's own troubles (a sound the browser cannot play); the game's
    # events and every reply must be the same.
    strip = lambda out: [l for l in out if not l.startswith('{"event":"warning"')]
    expected, got = strip(expected), strip(got)
    for i, (e, g) in enumerate(zip(expected, got)):
        assert e == g, "line %d differs:\n  native:  %s\n  browser: %s" % (i + 1, e, g)
    assert len(expected) == len(got), "native gave %d lines, the browser %d" % (len(expected), len(got))
    scenes = [json.loads(l)["name"] for l in got if l.startswith('{"event":"scene"')]
    assert "LastScene" in scenes, scenes
    return "%d commands, %d lines alike, %d scenes to %s; %.1f s" % (
        len(lines), len(got), len(scenes), json.loads(got[-3]).get("scene"), took)


def check_live_tap(b, url, how):
    page = b.open(url)
    started(page)
    wait_scene(page, "MainScene")
    assert not state(page)["scripted"]
    x, y = view_point(page, PLAY)
    audio = ("typeof AL === 'undefined' ? [] : "
             "Object.values(AL.contexts).filter(c => c).map(c => c.audioCtx.state)")
    before = page.evaluate(audio)
    if how == "mouse":
        for kind in ("mousePressed", "mouseReleased"):
            page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})
            next_frames(page)
    else:
        point = [{"x": x, "y": y, "id": 7}]
        page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        next_frames(page)
        page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    wait_scene(page, "Selection", 10)
    # The browser keeps sound off until the page is touched; the first touch turns it on.
    if state(page)["sound"]:
        assert before == ["suspended"], before
        page.wait_for("(%s).join() === 'running'" % audio, 5, "the audio to start on the first touch")
    if how == "touch":
        # Two fingers at once reach the game as two touches, each with the browser's id.
        fingers = [{"x": 200, "y": 300, "id": 3}, {"x": 400, "y": 600, "id": 9}]
        page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": fingers})
        down = sorted(state(page)["touches"])
        page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        up = state(page)["touches"]
        assert down == [3, 9] and not up, (down, up)
    return page


def check_exit_dialog(b, url):
    page = b.open(url)
    started(page)
    wait_scene(page, "MainScene")
    shown = "!document.getElementById('dialog').hidden"
    text = "document.getElementById('dialog-text').textContent"

    def key(name, code):
        for kind in ("keyDown", "keyUp"):
            page.call("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                                 "windowsVirtualKeyCode": code})

    def press(label):
        page.evaluate("[...document.querySelectorAll('#dialog-buttons button')]"
                      ".find(b => b.textContent === %s).click()" % json.dumps(label))

    key("Escape", 27)  # the back key: the title asks whether to leave
    page.wait_for(shown, 5, "the exit dialog")
    assert page.evaluate(text) == "Leave the game?", page.evaluate(text)
    key("Escape", 27)  # in the dialog, Escape is the harmless answer, and reaches no scene
    assert not page.evaluate(shown) and not state(page)["paused"]
    key("Backspace", 8)
    page.wait_for(shown, 5, "the exit dialog again")
    press("Leave")
    page.wait_for("Module.tandrimoState().paused", 5, "the game to pause on leaving")
    held = state(page)["t"]
    time.sleep(0.3)
    assert state(page)["t"] == held, "the clock ran on behind the goodbye"
    press("Play again")
    page.wait_for("!Module.tandrimoState().paused && Module.tandrimoState().t > %r" % held, 5,
                  "the game to go on")
    assert state(page)["scene"] == "MainScene"

    # The rate button opens the store page only for a grown-up who knows the sum. No tab is
    # really opened: the page's window.open is replaced to note the address.
    page.evaluate("window.opened = []; window.open = (u, t, f) => { opened.push([u, t, f]); }")
    x, y = view_point(page, RATE)
    for answer in ("Cancel", "wrong", "right"):
        for kind in ("mousePressed", "mouseReleased"):
            page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})
        page.wait_for(shown, 5, "the grown-ups' question")
        question = page.evaluate(text)
        a, b = map(int, question.split("What is ")[1].rstrip("?").split(" + "))
        labels = page.evaluate("[...document.querySelectorAll('#dialog-buttons button')].map(b => b.textContent)")
        assert labels[0] == "Cancel" and str(a + b) in labels and len(labels) == 4, labels
        if answer == "Cancel":
            press("Cancel")
        elif answer == "wrong":
            press(next(l for l in labels[1:] if l != str(a + b)))
        else:
            press(str(a + b))
        opened = page.evaluate("opened")
        assert len(opened) == (1 if answer == "right" else 0), (answer, opened)
    assert opened[0][0].startswith("https://") and opened[0][1] == "_blank" and "noopener" in opened[0][2], opened
    return "Escape stays, Leave pauses, Play again goes on; a link only after the right sum"


def check_hidden_pauses(page):
    def hide(hidden):
        page.evaluate("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                      "Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});"
                      "document.dispatchEvent(new Event('visibilitychange'))"
                      % ("true" if hidden else "false", "hidden" if hidden else "visible"))

    t0 = state(page)["t"]
    time.sleep(0.4)
    t1 = state(page)["t"]
    assert t1 > t0, "the clock does not run while shown (%s, %s)" % (t0, t1)
    hide(True)
    s = state(page)
    assert s["paused"] and not s["animating"], s
    time.sleep(0.6)
    t2 = state(page)["t"]
    assert t2 == s["t"], "the clock ran on while hidden: %s to %s" % (s["t"], t2)
    hide(False)
    time.sleep(0.4)
    s = state(page)
    assert not s["paused"] and s["animating"] and s["t"] > t2, s
    return "clock held at %.2f s while hidden" % t2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--tandrimo", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--keep", help="keep the pictures and scripts in this folder")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="tandrimo-web-test-")
    os.makedirs(work, exist_ok=True)

    server, url = serve(args.web)
    passed = failed = 0

    def run(name, check, *a):
        nonlocal passed, failed
        try:
            detail = check(*a)
            print("ok      %s%s" % (name, ": " + detail if isinstance(detail, str) else ""), flush=True)
            passed += 1
            return detail
        except (AssertionError, BrowserError, RuntimeError, ValueError) as e:
            print("FAILED  %s: %s" % (name, e), flush=True)
            failed += 1
            return None

    try:
        with Browser() as b:
            run("the title matches the headless screenshot", check_title_matches, b, url, args, work)
            run("patient 1's walkthrough through the page protocol", check_walkthrough, b, url, args, work)
            run("a mouse click on play leads to Selection and starts the sound", check_live_tap, b, url, "mouse")
            run("the exit dialog and the grown-ups' check before a link, in the page", check_exit_dialog, b, url)
            page = run("a touch on play leads to Selection, two fingers are two touches", check_live_tap, b, url, "touch")
            if page:
                run("the page hidden pauses the game clock", check_hidden_pauses, page)
            else:
                print("FAILED  the page hidden pauses the game clock: no live page to hide")
                failed += 1
    except BrowserError as e:
        print("FAILED  the browser: %s" % e)
        failed += 1
    finally:
        server.shutdown()
    print("web: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
