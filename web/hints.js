// The hint's panel over the page. Each press of the header's Hint (web/header.js) asks the play
// layer for one step more, and the panel shows what the layer pushes (web/play.js's
// status.hint):
//   step 1: whether the try can still be won from here, and in how many keys; when it cannot,
//           the last key after which it still could, and how many Undos go back there;
//   step 2: the next key, lit on the touch pad (web/touch.js) and marked on the field;
//   step 3: the whole path on the field (web/overlay.js), with Watch to play it.
// The search runs in the checker's worker: "Searching…" meanwhile, and the player's keys go to
// the game as ever (the layer cancels a search still under way when one comes).
//
// The body's data-hint is the step shown ("none", "searching", "canWin", ...; the tests wait
// on it); nothing of the page reads it.
import { padKeyName } from "./touch.js";

const number = (value) => value.toLocaleString("en-US");
const keys = (count) => number(count) + (count === 1 ? " key" : " keys");

// What the hint says at its step; the name of the next key from its link letter.
function hintText(hint, keyName) {
  switch (hint.step) {
    case "searching":
      return "Searching\u2026";
    case "canWin":
      return "You can still win from here: " + keys(hint.keysToWin);
    case "noWin": {
      const there = hint.lastWinnableAt === 0 ? "From the level as opened"
                                              : "After key " + number(hint.lastWinnableAt);
      return "No win from here. " + there + " a win was still possible: Undo " +
             number(hint.undosToThere) + " to go back there";
    }
    case "noWinAtAll":
      return "No win from here, nor from the level as opened";
    case "notKnown":
      return "Too large to check here: the search reached the page's memory before it knew";
    case "nextKey":
      return "Next key: " + keyName(hint.nextKey) + ", then " + number(hint.keysToWin - 1) +
             (hint.keysToWin === 2 ? " more key" : " more keys") + " to win";
    case "path":
      return "The whole win from here: " + keys(hint.keysToWin) + ", drawn on the field";
    case "failed":
      return "The hint could not be found: the search could not run";
    default:
      return "";
  }
}

// The hints, given by main.js: panel (the hint's panel: its text, Watch and Close inside), the
// play layer (web/play.js: subscribe, watchFound(safest)), the link letters (web/links.js:
// codeOf a letter is its key's code) and the path layer. The touch pad, made later, is given by
// usePad.
export function createHints({ panel, play, letters, overlay }) {
  const text = panel.querySelector("#HintText");
  const watch = panel.querySelector("#HintWatch");
  const close = panel.querySelector("#CloseHint");
  let pad = null;
  let shown = "none";
  let lit = null;

  const keyName = (letter) => padKeyName(letters.codeOf(letter)) ?? letter;

  function light(code) {
    lit = code;
    if (pad !== null) pad.light(code);
  }

  function render(status) {
    const { hint } = status;
    document.body.dataset.hint = hint.step;
    if (hint.step !== shown) {
      shown = hint.step;
      panel.hidden = hint.step === "none";
    }
    text.textContent = hintText(hint, keyName);
    watch.hidden = hint.step !== "path";
    watch.disabled = !status.can.watch;
    const next = ["nextKey", "path"].includes(hint.step) && hint.nextKey !== null &&
                 hint.path.length >= 2
      ? { from: hint.path[0], to: hint.path[1], name: keyName(hint.nextKey) } : null;
    light(next === null ? null : letters.codeOf(hint.nextKey));
    if (next === null) {
      overlay.set("hint", null);
    } else {
      const steps = hint.step === "path" ? hint.path : hint.path.slice(0, 2);
      overlay.set("hint", { paths: [{ steps, kind: "hint" }], next, cells: [] });
    }
  }

  const handlers = {
    watch: [watch, () => play.watchFound(false)],
    close: [close, () => {
      panel.hidden = true;
    }],
  };
  for (const [control, handler] of Object.values(handlers)) {
    control.addEventListener("click", () => {
      control.blur();
      handler();
    });
  }
  play.subscribe(render);
  return {
    // The touch pad (web/touch.js's createTouch), once made: the hinted key is lit on it.
    usePad(made) {
      pad = made;
      pad.light(lit);
    },
  };
}
