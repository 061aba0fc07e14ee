// Touch controls: a pad with the game's keys, and swipes on the picture. Each sends the key-down
// the desktop's keyboard would, through the page's one input path (web/input.js), so the game
// cannot tell them from keys. A tap on the picture is left to the page: it is a mouse release,
// as a click is on the desktop. A hint's next key is lit on the pad.
import { keyCode } from "./input.js";

// A held key repeats as the desktop's keyboard does by default: after half a second, then
// about thirty times a second.
const kRepeatDelay = 500;
const kRepeatInterval = 33;
// A finger that moves this far (CSS pixels) on the picture is a swipe, not a tap.
const kSwipeDistance = 24;

// The pad's buttons by the keyboard key each stands for, in reading order on a 3 x 3 grid;
// name is what assistive technology reads out.
const kPadKeys = [
  { name: "C", code: "KeyC", text: "C", row: 1, column: 1 },
  { name: "Up", code: "ArrowUp", text: "\u25B2", row: 1, column: 2 },
  { name: "V", code: "KeyV", text: "V", row: 1, column: 3 },
  { name: "Left", code: "ArrowLeft", text: "\u25C0", row: 2, column: 1 },
  { name: "Right", code: "ArrowRight", text: "\u25B6", row: 2, column: 3 },
  { name: "Down", code: "ArrowDown", text: "\u25BC", row: 3, column: 2 },
  { name: "G", code: "KeyG", text: "G", row: 3, column: 3 },
];

// The name of the pad's button for a key (its Windows virtual-key code, as the game takes it),
// or undefined for a key the pad has not.
export function padKeyName(code) {
  return kPadKeys.find((key) => keyCode(key.code) === code)?.name;
}

function buildPad(client, hooks) {
  const pad = document.createElement("div");
  pad.id = "Pad";
  pad.className = "pad";
  pad.setAttribute("role", "group");
  pad.setAttribute("aria-label", "Touch keys");
  for (const key of kPadKeys) {
    const element = document.createElement("button");
    element.type = "button";
    element.textContent = key.text;
    element.setAttribute("aria-label", key.name);
    element.dataset.code = key.code;
    element.className = `row${key.row} column${key.column}`;
    // The pad takes no keyboard focus: Enter or Space on it would reach the game as keys.
    element.tabIndex = -1;
    holdable(element, key.code, hooks);
    pad.append(element);
  }
  pad.addEventListener("contextmenu", (event) => event.preventDefault());
  noLateClicks(pad);
  client.append(pad);
  return pad;
}

// The browser follows a tap with a click where the finger was, which would land on whatever
// the tap brought up there: the box a turn showed, or the pop-up the editor opened.
function noLateClicks(element) {
  element.addEventListener("touchend", (event) => {
    if (event.cancelable) event.preventDefault();
  }, { passive: false });
}

// One key-down when the button goes down, then the keyboard's repeats while it is held (a
// repeat that comes while the game is still busy with the last key is dropped, as a
// keyboard's are when the window is slow). Assistive technology's clicks give one key each.
function holdable(element, code, hooks) {
  let timer = null;
  const stop = () => {
    clearTimeout(timer);
    clearInterval(timer);
    timer = null;
  };
  const repeat = () => {
    if (hooks.idle() && !hooks.press(code)) stop();
  };
  element.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    stop();
    element.setPointerCapture(event.pointerId);
    if (!hooks.press(code)) return;
    timer = setTimeout(() => {
      timer = setInterval(repeat, kRepeatInterval);
    }, kRepeatDelay);
  });
  for (const end of ["pointerup", "pointercancel", "lostpointercapture"]) {
    element.addEventListener(end, stop);
  }
  element.addEventListener("click", (event) => {
    if (event.detail === 0) hooks.press(code);
  });
}

// In the game version a finger drawn across the picture is one arrow key in its main
// direction, sent as soon as it has gone far enough; the rest of that touch does nothing.
// Taps, the mouse, and every touch in the editor go on to the page as releases.
function watchSwipes(client, canvas, hooks) {
  const touches = new Map();
  client.addEventListener("pointerdown", (event) => {
    if (event.target !== canvas || event.pointerType === "mouse" || hooks.version() !== 1) return;
    touches.set(event.pointerId, { x: event.clientX, y: event.clientY, swiped: false });
  }, true);
  client.addEventListener("pointermove", (event) => {
    const touch = touches.get(event.pointerId);
    if (!touch || touch.swiped) return;
    const dx = event.clientX - touch.x;
    const dy = event.clientY - touch.y;
    if (Math.hypot(dx, dy) < kSwipeDistance) return;
    touch.swiped = true;
    const code = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? "ArrowRight" : "ArrowLeft")
                                             : (dy > 0 ? "ArrowDown" : "ArrowUp");
    hooks.press(code);
  }, true);
  const end = (event) => {
    const touch = touches.get(event.pointerId);
    touches.delete(event.pointerId);
    if (touch && touch.swiped) event.stopImmediatePropagation();
  };
  client.addEventListener("pointerup", end, true);
  client.addEventListener("pointercancel", end, true);
}

// The header's switch for the pad: on at first on touch screens, off elsewhere.
function buildSwitch(pad, hooks) {
  const toggle = document.createElement("button");
  toggle.type = "button";
  toggle.id = "PadSwitch";
  toggle.textContent = "Touch keys";
  const show = (shown) => {
    pad.hidden = !shown;
    toggle.setAttribute("aria-pressed", String(shown));
    hooks.showPad(shown);
  };
  toggle.addEventListener("click", () => show(pad.hidden));
  const header = document.getElementById("PageHeader");
  header.insertBefore(toggle, document.getElementById("PageStatus"));
  show(window.matchMedia("(pointer: coarse)").matches);
}

// The pad in client and the swipes on the picture canvas. hooks: press(code) gives the game the
// key-down of a keyboard key (KeyboardEvent.code) when it may take input, and says whether it
// did; idle() is true while the game has no event waiting; version() is the version chosen at
// start-up (1 the game); showPad(shown) makes room for the pad, or gives it back.
// light(code) lights the button of that key (its virtual-key code), the next key of a hint, and
// puts out the one lit before; null puts it out.
export function createTouch(client, canvas, hooks) {
  const pad = buildPad(client, hooks);
  buildSwitch(pad, hooks);
  watchSwipes(client, canvas, hooks);
  noLateClicks(canvas);
  return {
    light(code) {
      for (const button of pad.children) {
        const hinted = code !== null && keyCode(button.dataset.code) === code;
        button.classList.toggle("hinted", hinted);
        if (hinted) button.setAttribute("aria-description", "the hint's next key");
        else button.removeAttribute("aria-description");
      }
    },
  };
}
