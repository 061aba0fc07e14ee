// The page's main.js for the tests of the check panel, the hints and the path layer: the game
// itself (its form, its boxes and its picture, from the build's own modules) with the panel,
// the header's play controls, the hints, the path layer and the touch pad made as the page
// makes them, but the play layer a stand-in that the test drives:
// window.tovalenFixture.push(status) hands every subscriber a status, as web/play.js does after
// each event, and .calls lists the verbs the page called.
// The test opens a level with .open(bytes), which the game loads as Load does.
import { createBoxes } from "./boxes.js";
import { createCheckPanel } from "./checker.js";
import { createForm } from "./form.js";
import * as game from "./game.js";
import { createPlayHeader } from "./header.js";
import { createHints } from "./hints.js";
import * as layout from "./layout.js";
import { createLinks } from "./links.js";
import { createOverlay } from "./overlay.js";
import { createTouch } from "./touch.js";

const element = (id) => document.getElementById(id);
const listeners = [];
const calls = [];
let opened = null;
const verb = (name) => (...args) => {
  calls.push([name, ...args]);
};
const play = {
  subscribe: (listener) => listeners.push(listener),
  check: verb("check"), cancelCheck: verb("cancelCheck"), restart: verb("restart"),
  hint: verb("hint"), undo: verb("undo"), redo: verb("redo"), watchFound: verb("watchFound"),
  foundLevel: async () => opened,
  openedLevel: async () => opened,
};

const form = await game.load({ stopped: (error) => console.error(error), failed: console.error });
const view = createForm(form);
const boxes = createBoxes(form.inputLimit);
layout.start(form);
for (const folder of Object.values(form.folders)) game.files.makeFolders(folder);
const say = (text) => view.say(text);
const links = createLinks({ game, form, message: boxes.message, say, opens: () => 0,
                            field: element("LevelLink") });
const overlay = createOverlay({ form, client: element("Client"), toggle: element("PathSwitch") });
createPlayHeader({
  group: element("PlayControls"),
  buttons: { undo: element("Undo"), redo: element("Redo"), hint: element("Hint") },
  counter: element("KeyCount"), play,
});
createCheckPanel({
  play, links, overlay,
  controls: {
    check: element("CheckLevel"), restart: element("Restart"), copyWin: element("CopyWin"),
    cancel: element("CancelCheck"), watch: element("Watch"), watchSafest: element("WatchSafest"),
    showReport: element("ShowReport"), closeReport: element("CloseReport"),
  },
  panel: element("CheckReportPanel"), checkStatus: element("CheckStatus"),
  report: element("CheckReport"),
});
const hints = createHints({ panel: element("HintPanel"), play, letters: links.letters, overlay });
const nothing = async () => null;
const seed = Number(new URLSearchParams(location.search).get("seed") ?? 1);
await game.start({
  message: boxes.message, input: boxes.input, confirm: boxes.confirm, open: nothing,
  save: nothing, stored: async () => [], store: nothing, label: view.label,
  present: view.present, focus: view.focus, popup: () => {}, close: () => {},
  // The session's own status and questions: the stand-in pushes the statuses, the record is
  // empty, and no search is run.
  status: () => {}, recordLoad: (bytes) => game.recordLoaded(bytes, null, null),
  recordKeep: () => {}, solve: () => {}, unsolve: () => {},
}, seed);
game.started();
hints.usePad(createTouch(element("Client"), view.canvas, {
  press: () => true, idle: game.idle, version: game.version, showPad: layout.showPad,
}));

window.tovalenFixture = {
  calls,
  push(status) {
    for (const listener of listeners) listener(status);
  },
  // The level's bytes (an array of numbers): the game opens it, and it is the level the check
  // found its wins on and the level as opened alike.
  async open(bytes) {
    opened = new Uint8Array(bytes);
    const path = form.folders.link + "/level.txt";
    game.files.write(path, opened);
    await game.send(() => game.openLevel(path));
  },
};
document.body.dataset.ready = "true";
