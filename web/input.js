// Input: the one way events reach the game. The keyboard, the mouse on the picture, the touch
// keys and swipes (web/touch.js), the menus' items (web/menus.js), a level chosen in the levels
// panel (web/levels.js) and a replay of a win (web/replay.js) all become key(code),
// release(x, y, button), menu(name) or open(path), each given to the game only when it may
// take input now; whoever subscribes is told of each once the game has
// handled it. Tab moves the focus round the field, the menu bar and the page's other controls
// (the game never receives Tab: on the desktop the dialog navigation takes it).
import { boxOpen } from "./boxes.js";

// KeyboardEvent.code to the Windows virtual-key code the desktop window gives for the key.
const kKeyCodes = new Map([
  ["Backspace", 8], ["Tab", null], ["NumpadClear", 12], ["Enter", 13], ["NumpadEnter", 13],
  ["ShiftLeft", 16], ["ShiftRight", 16], ["ControlLeft", 17], ["ControlRight", 17],
  ["AltLeft", 18], ["AltRight", 18], ["Pause", 19], ["CapsLock", 20], ["Escape", 27],
  ["Space", 32], ["PageUp", 33], ["PageDown", 34], ["End", 35], ["Home", 36],
  ["ArrowLeft", 37], ["ArrowUp", 38], ["ArrowRight", 39], ["ArrowDown", 40], ["Insert", 45],
  ["Delete", 46], ["MetaLeft", 91], ["MetaRight", 92], ["ContextMenu", 93], ["NumLock", 144],
  ["ScrollLock", 145], ["Semicolon", 186], ["Equal", 187], ["Comma", 188], ["Minus", 189],
  ["Period", 190], ["Slash", 191], ["Backquote", 192], ["BracketLeft", 219],
  ["Backslash", 220], ["BracketRight", 221], ["Quote", 222], ["NumpadMultiply", 106],
  ["NumpadAdd", 107], ["NumpadSubtract", 109], ["NumpadDecimal", 110], ["NumpadDivide", 111],
  ["NumpadEqual", 187],
]);
// A keypad digit key without Num Lock is the key printed under the digit.
const kKeypadMoves = new Map([
  ["Home", 36], ["ArrowUp", 38], ["PageUp", 33], ["ArrowLeft", 37], ["Clear", 12],
  ["ArrowRight", 39], ["End", 35], ["ArrowDown", 40], ["PageDown", 34], ["Insert", 45],
  ["Delete", 46],
]);
const kFocusable = "a[href], button, input, select, textarea, [tabindex]";
// The page's own controls around the field: a key there is theirs, never the game's.
const kPageControls = "#PageHeader, #CheckPanel, #LevelsPanel, #Ended";

// The virtual-key code of a key (KeyboardEvent.code, and .key for the keypad), or null for a
// key the desktop window would not give the game.
export function keyCode(code, key = "") {
  let match = /^Key([A-Z])$/.exec(code);
  if (match) return match[1].charCodeAt(0);
  match = /^Digit([0-9])$/.exec(code);
  if (match) return 48 + Number(match[1]);
  match = /^F([0-9]+)$/.exec(code);
  if (match && Number(match[1]) >= 1 && Number(match[1]) <= 24) return 111 + Number(match[1]);
  if (/^Numpad[0-9]$/.test(code) || code === "NumpadDecimal") {
    if (/^[0-9]$/.test(key)) return key.charCodeAt(0);
    if (kKeypadMoves.has(key)) return kKeypadMoves.get(key);
    if (code === "NumpadDecimal") return 110;
    return null;
  }
  return kKeyCodes.has(code) ? kKeyCodes.get(code) : null;
}

function visible(element) {
  return element.getClientRects().length > 0 && getComputedStyle(element).visibility !== "hidden";
}

// The undo or redo a key asks for (Control+Z, Control+Y, Control+Shift+Z, or with Meta on a
// Mac), or null.
function undoShortcut(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return null;
  if (event.code === "KeyZ") return event.shiftKey ? "redo" : "undo";
  if (event.code === "KeyY" && !event.shiftKey) return "redo";
  return null;
}

// parts: the game (web/game.js), the menus (web/menus.js), the form on the page (web/form.js:
// the picture and its points), and the play layer's side (web/play.js), whose Undo and Redo the
// shortcuts give when the field takes no keys as turns.
export function createInput(parts) {
  const { game, menus, form, play } = parts;
  const canvas = form.canvas;
  const listeners = [];
  // The replay that has the game's input to itself, or null: the player's is refused meanwhile.
  let held = null;
  // The pointer pressed on the picture, until it is released.
  let pressed = null;

  // The one test: the game runs, no box or menu is open, and the input is the holder's.
  const mayTake = (from) => game.running() && !boxOpen() && !menus.anyOpen() && held === from;

  function given(event, kind, value) {
    game.send(() => {
      for (const listener of listeners) listener(kind, value);
    });
    return event;
  }

  // Each gives the game its event and the promise of its end, or null when refused.
  function key(code, from = null) {
    if (code === null || !mayTake(from)) return null;
    return given(game.key(code), "key", code);
  }
  function release(x, y, button, from = null) {
    if (!mayTake(from)) return null;
    return given(game.release(x, y, button), "release", null);
  }
  function menu(name) {
    if (!mayTake(null)) return null;
    return given(game.menu(name), "menu", name);
  }
  // Opens the level file at path as Load does once its file is chosen; prepare(), when given,
  // runs in the game's turn just before, to put the file there.
  function open(path, prepare = () => {}) {
    if (!mayTake(null)) return null;
    return given(game.send(() => {
      prepare();
      return game.openLevel(path);
    }), "open", path);
  }

  // The stops of the ring in Tab's order: the field, the menu bar, then every other control of
  // the page that can take the focus and is shown, in the page's order.
  function ring() {
    const stops = [canvas, menus.barStop()];
    for (const element of document.querySelectorAll(kFocusable)) {
      if (element === canvas || menus.contains(element)) continue;
      if (element.closest("dialog") || element.tabIndex < 0 || element.disabled) continue;
      if (visible(element)) stops.push(element);
    }
    return stops;
  }

  function tab(event) {
    if (!visible(canvas)) return false;
    const stops = ring();
    const focused = document.activeElement;
    let at = stops.indexOf(focused);
    if (menus.inBar(focused)) at = 1;
    if (at < 0) at = 0;
    menus.close();
    stops[(at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length].focus();
    return true;
  }

  // Whether a key pressed where event.target is would reach the game as a turn of the try.
  function takenAsTurn(event) {
    const status = play.status();
    return status !== null && status.mode === "playing" && held === null &&
           !(event.target.closest && event.target.closest(kPageControls));
  }

  // Undo and Redo from the keyboard, where the field takes no keys as turns: true when used.
  function shortcut(event) {
    const verb = undoShortcut(event);
    if (verb === null || takenAsTurn(event) || !game.running() || boxOpen()) return false;
    event.preventDefault();
    const status = play.status();
    if (status !== null && status.can[verb]) play[verb]();
    return true;
  }

  // A box keeps every key (its own file keys included); then Tab, then the menus' keys; a key
  // on the page's header and panels is theirs, but for Undo and Redo; any other goes to the
  // game.
  function onKeyDown(event) {
    if (boxOpen() || !menus.built()) return;
    if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) {
      if (tab(event)) event.preventDefault();
      return;
    }
    if (menus.key(event)) return;
    if (shortcut(event)) return;
    if (event.target.closest && event.target.closest(kPageControls)) return;
    // While a replay holds the input, the player's keys are the replay's own controls.
    if (held !== null) {
      if (!event.ctrlKey && !event.altKey && !event.metaKey && held.keys(event.code)) {
        event.preventDefault();
      }
      return;
    }
    const code = keyCode(event.code, event.key);
    if (code === null || !mayTake(null)) return;
    // Browser shortcuts (with Control or Meta, and the function keys) still work as well.
    if (!event.ctrlKey && !event.metaKey && !/^F[0-9]+$/.test(event.code)) event.preventDefault();
    key(code);
  }

  function onPointerDown(event) {
    if (event.button > 2) return;
    if (menus.anyOpen()) {
      // The press that closes a menu goes no further, as on the desktop.
      menus.close();
      return;
    }
    if (event.target !== canvas) return;
    pressed = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
  }

  function onPointerUp(event) {
    if (pressed !== event.pointerId) return;
    pressed = null;
    if (event.button > 2) return;
    const at = form.pictureAt(event.clientX, event.clientY);
    release(at.x, at.y, event.button);
  }

  window.addEventListener("keydown", onKeyDown);
  document.addEventListener("pointerdown", onPointerDown);
  canvas.addEventListener("pointerup", onPointerUp);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  return {
    key, release, menu, open,
    // listener(kind, value) after each event the game handled: ("key", code),
    // ("release", null), ("menu", name) or ("open", path).
    subscribe: (listener) => listeners.push(listener),
    // Gives a replay the input to itself until end(): its key(code) is the only one the game
    // takes, and each key the player presses meanwhile goes to keys(code), which says whether
    // it used it.
    hold(keys = () => false) {
      const holder = { keys };
      held = holder;
      return {
        key: (code) => key(code, holder),
        end() {
          if (held === holder) held = null;
        },
      };
    },
  };
}
