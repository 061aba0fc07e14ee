// The page's entry: creates its parts, hands each what it needs, and starts the game. Each part
// is a module of its own: the game (game.js), the form on the page (form.js), the boxes
// (boxes.js), the file dialogs (dialogs.js), links (links.js), menus (menus.js), input
// (input.js), layout (layout.js), touch (touch.js), storage (storage.js), the play layer's side
// (play.js: the session's status and verbs) with the header's Undo, Redo, Hint and key counter
// (header.js) and the replay's pace (replay.js), the page's searches (searches.js), the check
// panel (checker.js), the hints (hints.js), the path layer over the picture (overlay.js), the
// levels panel (levels.js) with the player's record (record.js), and the offline copy with its
// updates (updates.js). Each element of the page is handed here to the one module that owns
// it.
//
// The modules imported here are those the game's first box waits for (index.html preloads
// them); the others are asked for once the first box is up, and made into the page's parts
// before the game takes its first event. Fetched and compiled before the first box, they held
// it back.
import { createBoxes } from "./boxes.js";
import { createForm } from "./form.js";
import * as game from "./game.js";
import * as layout from "./layout.js";
import * as menus from "./menus.js";
import { createPlay } from "./play.js";
import * as updates from "./updates.js";

const laterModules = () => Promise.all([
  import("./checker.js"), import("./dialogs.js"), import("./input.js"), import("./levels.js"),
  import("./links.js"), import("./record.js"), import("./storage.js"), import("./touch.js"),
  import("./header.js"), import("./replay.js"), import("./searches.js"), import("./hints.js"),
  import("./overlay.js"),
]).then(([checker, dialogs, input, levels, links, record, storage, touch, header, replay,
          searches, hints, overlay]) => ({
  createCheckPanel: checker.createCheckPanel, createSearches: searches.createSearches,
  createHints: hints.createHints, createOverlay: overlay.createOverlay,
  createDialogs: dialogs.createDialogs, createInput: input.createInput, keyCode: input.keyCode,
  createLevelsPanel: levels.start, createLinks: links.createLinks, createRecord: record.start,
  storage, createTouch: touch.createTouch, createPlayHeader: header.createPlayHeader,
  createReplay: replay.createReplay,
}));

const status = document.getElementById("PageStatus");
const say = (text) => {
  status.textContent = text;
};
const cannotStart = (error) => say("The game could not start: " + error);

function seedFromQuery() {
  const seed = new URLSearchParams(location.search).get("seed");
  if (seed === null || !/^[0-9]{1,10}$/.test(seed) || Number(seed) > 4294967295) return null;
  return Number(seed);
}

async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(path + ": " + response.status);
  return new Uint8Array(await response.arrayBuffer());
}

// Problems found while the page starts are shown once it has started, the first of them: the
// storage's before any that came in meanwhile (the offline copy's), and none over another.
let startupProblems = [];
let problemShown = false;
function problem(text) {
  if (startupProblems !== null) {
    startupProblems.push(text);
  } else if (!problemShown) {
    problemShown = true;
    say(text);
  }
}

// The parts of the page the first box needs, made from the form's description: the play
// layer's side among them, which takes the session's status from the game's first event on.
function createFirstParts(form) {
  return { view: createForm(form), boxes: createBoxes(form.inputLimit, menus.close),
           play: createPlay(game) };
}

const element = (id) => document.getElementById(id);

// The other parts, from the modules fetched meanwhile.
function createParts(modules, game, form, { view, boxes, play }) {
  const dialogs = modules.createDialogs({ files: game.files, form, say, before: menus.close });
  const input = modules.createInput({ game, menus, form: view, play });
  const message = (text, error) => boxes.message(form.title, text, error);
  const opens = () => play.status()?.opened ?? 0;
  const links = modules.createLinks({ game, form, message, say, opens,
                                      field: element("LevelLink") });
  const searches = modules.createSearches();
  const overlay = modules.createOverlay({ form, client: element("Client"),
                                          toggle: element("PathSwitch") });
  modules.createPlayHeader({
    group: element("PlayControls"),
    buttons: { undo: element("Undo"), redo: element("Redo"), hint: element("Hint") },
    counter: element("KeyCount"), play,
  });
  const replay = modules.createReplay({
    play, input, view, form: element("MainScr"), line: element("WatchStatus"),
    buttons: { pause: element("PauseWatch"), step: element("StepWatch"), stop: element("StopWatch") },
  });
  const panel = modules.createCheckPanel({
    play, links,
    controls: {
      check: element("CheckLevel"), restart: element("Restart"), copyWin: element("CopyWin"),
      cancel: element("CancelCheck"), watch: element("Watch"), watchSafest: element("WatchSafest"),
      showReport: element("ShowReport"), closeReport: element("CloseReport"),
    },
    panel: element("CheckReportPanel"), checkStatus: element("CheckStatus"),
    report: element("CheckReport"), overlay,
  });
  const hints = modules.createHints({ panel: element("HintPanel"), play, letters: links.letters,
                                      overlay });
  nameLevels(game, input, links, dialogs, play);
  return { view, boxes, dialogs, input, links, panel, hints, play, searches, replay };
}

// The session names each level the page opens for its reports: the file's name when Load or
// the levels panel opened it, "the link's level" for a link's; a link's win is offered to it as
// the check's found win.
function nameLevels(game, input, links, dialogs, play) {
  let named = 0;
  input.subscribe((kind, value) => {
    const opened = play.status()?.opened ?? 0;
    if (opened === named) return;
    named = opened;
    const name = (kind === "menu" && value === "Load1") || kind === "open" ? dialogs.openedName()
                                                                           : null;
    if (name !== null) game.nameLevel(name);
  });
  links.opened((loaded, keys) => {
    if (!loaded) return;
    named = play.status()?.opened ?? 0;
    game.nameLevel("the link's level");
    if (keys !== null) play.offerWin(keys);
  });
}

// The levels panel's shortest-win search (kind "shortest"), one at a time: a promise of
// {keys, known, lost, safest}, refused when stopped or failed.
function shortestWins(searches) {
  let request = null;
  let refuse = null;
  const stop = () => {
    if (request !== null) searches.stop(request);
    request = null;
    refuse?.(new Error("the search was stopped"));
    refuse = null;
  };
  const find = (bytes) => {
    stop();
    return new Promise((resolve, reject) => {
      refuse = reject;
      const asked = searches.run("shortest", { bytes, name: "level.txt" }, {
        progress: () => {},
        done: (verdicts) => {
          if (request === asked) request = refuse = null;
          const shortest = verdicts.shortest;
          const safest = verdicts.safest;
          resolve({ keys: shortest?.keys ?? null, known: verdicts.shortestKnown,
                    lost: shortest?.livesLost ?? 0,
                    safest: safest && safest.keys !== shortest?.keys ? safest.keys.length : null });
        },
        failed: (message) => {
          if (request === asked) request = refuse = null;
          reject(new Error(message));
        },
      });
      request = asked;
    });
  };
  return { find, stop };
}

// The page's side of the game's services (web/library.js calls them). The file dialogs and the
// storage wait for the parts made after the first box (the start-up shows neither).
function services(game, { view, boxes, play }, parts) {
  const ofDialogs = (name) => async (...args) => (await parts).dialogs[name](...args);
  return {
    ...play.services,
    message: boxes.message, input: boxes.input, confirm: boxes.confirm,
    open: ofDialogs("open"), save: ofDialogs("save"), stored: ofDialogs("stored"),
    store: ofDialogs("store"),
    label: view.label, present: view.present, focus: view.focus,
    popup: (x, y) => menus.showPopup(view.pagePoint(x, y)),
    close() {
      game.end();
      menus.close();
      view.showEnded();
    },
  };
}

// The shipped levels in their order, as the build lists them, each [name, its file in the site]:
// asked for by the first that needs them, once the first box is up.
let shippedList = null;
const shippedLevels = () =>
  (shippedList ??= fetch("levels.json").then((response) => response.json()));
const shippedNames = async () => (await shippedLevels()).map(([name]) => name);

// The shipped levels, for the Load dialog.
async function writeShippedLevels(game, form) {
  await Promise.all((await shippedLevels()).map(async ([name, file]) => {
    game.files.write(form.folders.levels + "/" + name, await fetchBytes(file));
  }));
}

// The levels panel, given what it asks of the page: the shipped levels as the game has them,
// the saved ones from the storage, a level opened through the input as Load opens it, a best
// win replayed by the play layer, and the shortest wins from the page's searches. The play
// layer tells it of each new try and each win that counts.
function levelsPanel({ createLevelsPanel, createRecord, storage }, game, form,
                     { dialogs, input, links, play, searches }) {
  const shipped = async () => {
    const levels = [];
    for (const name of await shippedNames()) {
      try {
        levels.push({ name, bytes: game.files.read(form.folders.levels + "/" + name) });
      } catch (error) {
        // A shipped level the page could not fetch is not listed.
      }
    }
    return levels;
  };
  // A saved level is copied from the storage as it is now, once the game takes the level.
  const open = async (level) => {
    if (level.shipped) {
      const path = form.folders.levels + "/" + level.name;
      return input.open(path, () => dialogs.noteOpened(path)) !== null;
    }
    const bytes = await dialogs.readSaved(level.name);
    return input.open(dialogs.loadingPath, () => {
      dialogs.noteOpened(form.folders.saved + "/" + level.name);
      dialogs.placeForLoading(bytes);
    }) !== null;
  };
  const record = createRecord({ transact: storage.transactIn, deleteDatabase: storage.deleteDatabase,
                                linkable: (keys) => links.letters.problem(keys) === null });
  play.connect({ record, searches });
  const shortest = shortestWins(searches);
  createLevelsPanel({
    button: element("LevelsButton"),
    panel: element("LevelsPanel"),
    record,
    ready: game.running,
    shipped,
    saved: storage.names,
    readSaved: storage.read,
    open,
    watch: (bytes, keys) => {
      if (links.letters.problem(keys) === null) play.watch(bytes, keys);
    },
    shortestWin: shortest.find,
    stopShortest: shortest.stop,
    copyWinLink: async (bytes, keys) => links.showLink(await links.levelLink(bytes, keys)),
    status: say,
    reason: storage.reason,
    play,
  });
}

// The ways into the page from outside it, for the browser tests (they import this module under
// the address index.html gives it): a file of the game's as it is now, such as the bytes a check was given,
// the level as it stands now, exactly as Save would write it (null if it cannot be), and the
// bytes of the game's WebAssembly memory (for the measuring script).
export const gameFile = (path) => game.files.read(path);
export const levelNow = () => game.levelBytes(linkFolder + "/now.txt");
export const gameMemory = () => game.memoryBytes();
// The play layer's last status (play/Status.h as the page has it), or null before the first.
export const playStatus = () => firstParts?.play.status() ?? null;
let linkFolder = "";
let firstParts = null;

async function start(offline) {
  const form = await game.load({ stopped: (error) => say("The game stopped: " + error),
                                 failed: cannotStart });
  linkFolder = form.folders.link;
  const first = createFirstParts(form);
  firstParts = first;
  layout.start(form);
  for (const folder of Object.values(form.folders)) game.files.makeFolders(folder);
  let partsMade = null;
  const madeParts = new Promise((resolve) => {
    partsMade = resolve;
  });

  const shown = game.start(services(game, first, madeParts), seedFromQuery());
  // The rest waits until the page has nothing else to do (as while the start-up boxes wait
  // for their answers) or the first picture is drawn, whichever comes first: the other parts,
  // the offline copy's worker, the menus (their pictures decoded side by side first), the
  // shipped levels and the levels kept in this browser, all there before the first event
  // after the start.
  await new Promise((resolve) => {
    if ("requestIdleCallback" in window) requestIdleCallback(resolve);
    shown.then(resolve, resolve);
  });
  offline.register();
  const modules = await laterModules();
  const { storage, createTouch, keyCode } = modules;
  const parts = createParts(modules, game, form, first);
  levelsPanel(modules, game, form, parts);
  partsMade(parts);
  const copyLink = document.getElementById("CopyLink");
  copyLink.addEventListener("click", parts.links.copyLink);
  // A new address during a replay stops the replay first, so that the rest of its keys are
  // never played on the new link's level.
  window.addEventListener("hashchange", async () => {
    await parts.replay.stop();
    parts.links.openAddress();
  });
  // The program holds its tiles and has written them into the game's files as it started; the
  // menus' pictures are made from the same bytes.
  const pictures = Promise.all(form.tiles.filter((path) => game.files.exists(path))
      .map(async (path) => [path, await menus.tileImage(game.files.read(path))]));
  await Promise.all([
    shown,
    pictures.then((pairs) => {
      menus.build(form, parts.input.menu, new Map(pairs), parts.view.canvas);
      parts.hints.usePad(createTouch(document.getElementById("Client"), parts.view.canvas, {
        press: (code) => parts.input.key(keyCode(code)) !== null,
        idle: game.idle,
        version: game.version,
        showPad: layout.showPad,
      }));
    }),
    writeShippedLevels(game, form),
    storage.start(),
  ]);
  if (storage.startProblem() !== null) {
    startupProblems.unshift("The levels saved in this browser could not be read: " +
                            storage.startProblem());
  }
  const found = startupProblems;
  startupProblems = null;
  if (found.length > 0) problem(found[0]);
  game.started();
  parts.view.showVersion(game.version());
  copyLink.disabled = !game.running();
  await parts.links.openAddress();
  document.body.dataset.ready = "true";
}

document.getElementById("StartAgain").addEventListener("click", () => location.reload());
// The offline copy first, so that a page of another build hears so before the game starts; its
// worker is registered once the start lets it, or as soon as the game cannot start.
const offline = updates.start({ status, button: document.getElementById("UpdateNow"), problem });
start(offline).catch((error) => {
  cannotStart(error);
  offline.register();
});
