#!/usr/bin/env python3
"""Figures for the browser build, in Debian's headless Chromium (a benchmark, not a test).

    scripts/web --build-only
    python3 tests/web/bench.py --web build/web --tandrimo build/default/tandrimo \
        --assets build/default/assets [--loads 5] [--repeats 31] [--shot docs/web.png]

Prints, as Markdown:
  1. the download: the page, tandrimo.js and tandrimo.wasm, raw and gzip-compressed (the art
     pack, tandrimo.data, apart);
  2. page load to the first frame drawn, over several fresh loads;
  3. each scene's busiest frame (most quads) over the four walkthroughs, and the time to draw it
     in WebGL (SwiftShader, on the CPU), the work waited for.
"""
import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from browser_test import native, started  # noqa: E402
from serve import serve  # noqa: E402

FRAME_WAIT = '{"cmd":"wait","s":0.0166667}'

# Runs a script one frame at a time (a wait becomes as many one-frame waits) and notes, for each
# scene, where its frame with the most quads was: [line index, frames into that line's wait].
PASS_BUSIEST = r"""
(lines) => {
  const busiest = {};
  const look = (i, f) => {
    const s = Module.tandrimoState();
    if (!busiest[s.scene] || s.quads > busiest[s.scene].quads)
      busiest[s.scene] = {quads: s.quads, line: i, frame: f};
  };
  lines.forEach((line, i) => {
    const c = JSON.parse(line);
    if (c.cmd === "wait") {
      const n = Math.round(c.s * 60);
      for (let f = 1; f <= n; ++f) { Module.tandrimoCommand(%s); look(i, f); }
    } else {
      Module.tandrimoCommand(line); look(i, 0);
    }
  });
  return busiest;
}
""" % json.dumps(FRAME_WAIT)

# The same script up to each place found, drawing the frame there `repeats` times.
PASS_MEASURE = r"""
(lines, places, repeats) => {
  const out = [];
  let at = 0;
  places.sort((a, b) => a.line - b.line || a.frame - b.frame);
  let p = 0;
  lines.forEach((line, i) => {
    const c = JSON.parse(line);
    const here = (f) => {
      while (p < places.length && places[p].line === i && places[p].frame === f) {
        out.push({scene: places[p].scene, quads: Module.tandrimoState().quads,
                  ms: Module._tandrimo_draw_cost(repeats)});
        ++p;
      }
    };
    if (c.cmd === "wait") {
      const n = Math.round(c.s * 60);
      for (let f = 1; f <= n; ++f) { Module.tandrimoCommand(%s); here(f); }
    } else {
      Module.tandrimoCommand(line); here(0);
    }
  });
  return out;
}
""" % json.dumps(FRAME_WAIT)


def size_line(folder, names):
    raw = sum(os.path.getsize(os.path.join(folder, n)) for n in names)
    packed = 0
    for n in names:
        with open(os.path.join(folder, n), "rb") as f:
            packed += len(gzip.compress(f.read(), compresslevel=9))
    return raw, packed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--tandrimo", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--repeats", type=int, default=31)
    parser.add_argument("--shot", help="write a picture of the game in the browser here")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tandrimo-web-bench-")

    print("# Tandrimo in the browser\n")
    version = subprocess.run(["/usr/bin/chromium", "--version"], capture_output=True, text=True).stdout.strip()
    print("Headless %s, WebGL on SwiftShader (no GPU), %d cores.\n" % (version, os.cpu_count()))

    print("## 1. Download (without the art)\n")
    print("| file | bytes | gzip -9 |\n|---|--:|--:|")
    code = ["tandrimo.js", "tandrimo.wasm"]
    page = ["index.html", "page.js", "page.css"]
    for names in ([n] for n in code + page):
        raw, packed = size_line(args.web, names)
        print("| %s | %d | %d |" % (names[0], raw, packed))
    raw, packed = size_line(args.web, code)
    print("| **js + wasm** | **%d** | **%d** |" % (raw, packed))
    raw, packed = size_line(args.web, ["tandrimo.data"])
    print("| the placeholder art (tandrimo.data) | %d | %d |\n" % (raw, packed))

    server, url = serve(args.web)
    try:
        with Browser() as b:
            print("## 2. Page load to the first frame\n")
            times = []
            for _ in range(args.loads):
                p = b.open(url)
                started(p)
                times.append(p.evaluate("Module.firstFrameAt"))
                p.call("Page.close")
            print("%d fresh loads from 127.0.0.1: median %.0f ms (%s ms).\n"
                  % (len(times), statistics.median(times), ", ".join("%.0f" % t for t in times)))

            print("## 3. Each scene's busiest frame\n")
            busiest = {}
            scripts = {}
            for patient in (1, 2, 3, 4):
                path = os.path.join(work, "p%d.jsonl" % patient)
                native(args.tandrimo, args.assets, "autoplay", "--patient", str(patient), "--record", path)
                with open(path) as f:
                    scripts[patient] = [l.strip() for l in f if l.strip()]
                p = b.open(url + "?automation")
                started(p)
                found = p.evaluate("(%s)(%s)" % (PASS_BUSIEST, json.dumps(scripts[patient])), timeout=600)
                p.call("Page.close")
                for scene, v in found.items():
                    if scene and (scene not in busiest or v["quads"] > busiest[scene]["quads"]):
                        busiest[scene] = dict(v, patient=patient, scene=scene)
            rows = []
            for patient in (1, 2, 3, 4):
                places = [v for v in busiest.values() if v["patient"] == patient]
                if not places:
                    continue
                p = b.open(url + "?automation")
                started(p)
                rows += p.evaluate("(%s)(%s, %s, %d)" % (PASS_MEASURE, json.dumps(scripts[patient]),
                                                          json.dumps(places), args.repeats), timeout=600)
                p.call("Page.close")
            print("Drawing the frame: the draw list built and drawn through WebGL, %d times with a "
                  "pixel read back after them, the median of five such rounds. The game's own update "
                  "is measured natively by `tandrimo bench`.\n" % args.repeats)
            print("| scene | quads | median ms |\n|---|--:|--:|")
            for r in sorted(rows, key=lambda r: -r["ms"]):
                print("| %s | %d | %.3f |" % (r["scene"], r["quads"], r["ms"]))
            print("\nWorst scene: %.2f ms of the 16.7 ms frame." % max(r["ms"] for r in rows))

            if args.shot:
                # Patient 1's walk as far as the first move in the check-up room.
                p = b.open(url + "?automation")
                started(p)
                scene = p.evaluate("""(lines => {
                    for (const l of lines) {
                      if (Module.tandrimoState().scene === "CheckUpScene" && l.includes('"began"')) break;
                      Module.tandrimoCommand(l);
                    }
                    Module.tandrimoCommand('{"cmd":"wait","s":0.5}');
                    return Module.tandrimoState().scene;
                  })(%s)""" % json.dumps(scripts[1]))
                p.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
                with open(args.shot, "wb") as f:
                    f.write(p.screenshot(clip=(0, 0, 640, 960)))
                print("\nPicture of %s in the browser: %s." % (scene, args.shot))
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
