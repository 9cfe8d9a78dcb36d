// The page around the game: the Module object the Emscripten runtime reads, the in-page dialogs
// the game's host calls open (the exit question, the grown-ups' sum before a link), and the
// run protocol as one function:
//
//   Module.tandrimoCommand('{"cmd":"tap","x":141,"y":173}')
//     -> ['{"event":"effect",...}', ..., '{"ok":true}']
//
// It answers as `tandrimo run` does, line for line. The first call makes the session scripted:
// from then on game time moves only through commands. Open the page with "?automation" to be
// scripted from the start (the state `tandrimo run` starts in).
"use strict";

(function () {
  const dialog = document.getElementById("dialog");
  const title = document.getElementById("dialog-title");
  const text = document.getElementById("dialog-text");
  const buttons = document.getElementById("dialog-buttons");
  let answer = null; // what Escape (or a click outside) answers: always the harmless choice

  function ask(heading, message, choices) {
    return new Promise((resolve) => {
      title.textContent = heading;
      text.textContent = message;
      buttons.replaceChildren();
      const close = (index) => {
        dialog.hidden = true;
        answer = null;
        document.getElementById("canvas").focus();
        resolve(index);
      };
      choices.forEach((label, index) => {
        const b = document.createElement("button");
        b.type = "button";
        b.textContent = label;
        b.addEventListener("click", () => close(index));
        buttons.appendChild(b);
      });
      answer = () => close(0);
      dialog.hidden = false;
      buttons.firstChild.focus();
    });
  }

  // Touches and keys meant for the dialog never reach the game (the game's host code asks
  // dialogOpen() too); Escape is "no".
  dialog.addEventListener("pointerdown", (e) => {
    if (e.target === dialog && answer) answer();
  });
  window.addEventListener("keydown", (e) => {
    if (!dialog.hidden && e.key === "Escape" && answer) {
      e.preventDefault();
      e.stopImmediatePropagation();
      answer();
    }
  }, true);

  function webAddress(address) {
    // Only http(s) with a host; nothing with spaces or control characters.
    if (/[\u0000-\u0020\u007f-\uffff]/.test(address)) return null;
    let url;
    try {
      url = new URL(address);
    } catch (e) {
      return null;
    }
    if ((url.protocol !== "http:" && url.protocol !== "https:") || !url.hostname) return null;
    return url.href;
  }

  // Two two-digit numbers whose units carry: beyond a small child, easy for a parent. Its own
  // random numbers: the game's generator must not move.
  function grownUpSum() {
    const pick = (lo, hi) => lo + Math.floor(Math.random() * (hi - lo + 1));
    const ua = pick(3, 9);
    const a = pick(1, 3) * 10 + ua;
    const b = pick(1, 3) * 10 + pick(10 - ua, 9);
    const sum = a + b;
    const answers = [sum, sum + 10, sum - 1].sort(() => Math.random() - 0.5);
    return { question: "This opens a web page.\nWhat is " + a + " + " + b + "?", sum, answers };
  }

  window.tandrimoPageApi = {
    dialogOpen: () => !dialog.hidden,

    showExitDialog() {
      if (!dialog.hidden) return;
      ask("Tandrimo", "Leave the game?", ["Stay", "Leave"]).then((i) => {
        if (i !== 1) return;
        // A page cannot close its own tab: the game stops and waits behind a goodbye.
        Module._tandrimo_leave(1);
        ask("Goodbye!", "The game is paused.", ["Play again"]).then(() => Module._tandrimo_leave(0));
      });
    },

    openLink(address) {
      const href = webAddress(address);
      if (!href) {
        console.log("tandrimo: not opening \"" + address + "\": only http and https addresses are opened");
        return;
      }
      if (!dialog.hidden) return;
      const q = grownUpSum();
      ask("For grown-ups", q.question, ["Cancel"].concat(q.answers.map(String))).then((i) => {
        if (i > 0 && q.answers[i - 1] === q.sum) window.open(href, "_blank", "noopener,noreferrer");
        else console.log("tandrimo: not opening " + href + ": the grown-ups' sum was not answered");
      });
    },

    firstFrame() {
      Module.firstFrameAt = performance.now();
      document.getElementById("loading").hidden = true;
    },
  };

  window.Module = {
    canvas: document.getElementById("canvas"),
    tandrimoPage: window.tandrimoPageApi,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    setStatus: (status) => {
      if (status) document.getElementById("loading-text").textContent = status.replace(/\(.*\)/, "").trim() || "Loading…";
    },
    onAbort: (what) => {
      document.getElementById("loading").hidden = false;
      document.getElementById("loading-text").textContent = "The game stopped: " + what;
    },
    // One protocol line in, its event lines and its reply out.
    tandrimoCommand(line) {
      const out = Module.ccall("tandrimo_command", "string", ["string"], [String(line)]);
      return out.split("\n").filter((l) => l.length > 0);
    },
    tandrimoState() {
      return JSON.parse(Module.ccall("tandrimo_state", "string", [], []));
    },
    tandrimoScripted: false,
    firstFrameAt: null,
  };
})();
