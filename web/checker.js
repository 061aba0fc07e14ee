// The check panel, the level designer's loop under the page's header: "Check this level" runs the
// level checker in a Web Worker on the bytes Save would write and shows its report, naming the
// level by what it is, in a panel over the page that the player closes and opens again with
// "Report"; "Watch" replays the win it found through the game's own key-downs; "Restart" puts
// back the level last loaded or checked; "Copy a link to this win" shares a level with the key
// presses that win it. Whoever listens (the levels panel) is told of each new try and each win
// that counts; the panel also finds the shortest win of a level, in a worker of its own, for
// the levels panel.
// The body's data-check and data-watch tell where a check and a replay are (the tests wait on
// them); nothing of the page reads them.
import { kMostLinkKeys } from "./links.js";

// The name of the file the worker checks; the report's lines begin with it, and the panel
// names the level by what it is instead (levelName).
const kCheckedName = "level.txt";
const kTurnDelay = 200;

const element = (id) => document.getElementById(id);
const number = (value) => value.toLocaleString("en-US");

const controls = {
  check: element("CheckLevel"), restart: element("Restart"), copyWin: element("CopyWin"),
  cancel: element("CancelCheck"), watch: element("Watch"), watchSafest: element("WatchSafest"),
  pause: element("PauseWatch"), step: element("StepWatch"), stop: element("StopWatch"),
  showReport: element("ShowReport"), closeReport: element("CloseReport"),
};
const panel = element("CheckReportPanel");
const checkStatus = element("CheckStatus");
const report = element("CheckReport");
const watchStatus = element("WatchStatus");

// What the panel works with, given once by createCheckPanel: the game (web/game.js), the input
// (web/input.js), the links (web/links.js), the form's description, and openedName(), the name
// of the file last chosen in Load's dialog (web/dialogs.js).
let game = null;
let input = null;
let links = null;
let form = null;
let openedName = () => null;
let keepsLevel = new Set();
const levelBytes = (name) => game.levelBytes(form.folders.link + "/" + name);

// {bytes, keys}: a level file and the link letters that win it, or null.
let win = null;
// The wins of the last check or link: {bytes, shortest, safest} in link letters.
let found = null;
// The replay under way: {keys, at, paused, timer, busy, input}, or null.
let watch = null;
let worker = null;
let checking = false;
// The game's count of wins when last looked at.
let winsSeen = 0;
// The keys the player has given since the last load or restart, and the level they started
// from; linkable while nothing but turn keys and the items that keep the level has reached
// the game in the game version.
const attempt = { point: 0, bytes: null, keys: "", linkable: false };
// Told of each try: opened(bytes) as it begins, won(bytes, keys) on a win that counts.
const tries = [];

// The level as last opened: its name in reports (its file's name, or the link's level; null
// for a level the game made: the start, New Game, New Map) and its bytes then.
const opened = { name: null, bytes: null };

function openedAs(kind, value) {
  opened.bytes = levelBytes("opened.txt");
  if (kind === "link") {
    opened.name = "the link's level";
  } else if ((kind === "menu" && value === "Load1") || kind === "open") {
    opened.name = openedName();
  } else {
    opened.name = null;
  }
}

function sameBytes(one, other) {
  return one !== null && other !== null && one.length === other.length &&
         one.every((byte, at) => byte === other[at]);
}

// What the report calls the level whose bytes are checked: in the editor, the level being
// edited once it is no longer as opened; otherwise the name it was opened by.
function levelName(bytes) {
  if (game.version() === 2 && (opened.name === null || !sameBytes(bytes, opened.bytes))) {
    return "the level being edited";
  }
  return opened.name ?? "the new game's level";
}

// The checker's lines, each beginning with the checked file's name, with the level's own.
function named(lines, name) {
  const prefix = kCheckedName + ": ";
  return lines.map((line) => (line.startsWith(prefix) ? name + ": " + line.slice(prefix.length)
                                                       : line));
}

function offerWin(bytes, keys) {
  win = keys.length <= kMostLinkKeys ? { bytes, keys } : null;
  updateButtons();
}

function newAttempt() {
  attempt.point = game.restartPoint();
  attempt.bytes = levelBytes("attempt.txt");
  attempt.keys = "";
  attempt.linkable = attempt.bytes !== null;
  if (attempt.bytes === null) return;
  for (const listener of tries) listener.opened(attempt.bytes);
}

// After each event the player gave (the game idle): a new level starts a new try; a win of
// the try so far can be shared. A replay's own keys are no part of the try.
function afterEvent(kind, value) {
  const wins = game.wins();
  const won = wins !== winsSeen;
  winsSeen = wins;
  if (watch) return;
  // New Game makes a level of its own without a load.
  if (game.restartPoint() !== attempt.point || (kind === "menu" && value === "NewGame1")) {
    openedAs(kind, value);
  }
  if (game.restartPoint() !== attempt.point) {
    newAttempt();
  } else if (kind === "key") {
    const letter = links.letters.letterOf(value);
    const playing = game.version() === 1;
    if (playing && letter !== undefined) {
      attempt.keys += letter;
    } else if (playing) {
      attempt.linkable = false;
    }
    if (won && attempt.linkable) {
      offerWin(attempt.bytes, attempt.keys);
      for (const listener of tries) listener.won(attempt.bytes, attempt.keys);
    }
  } else if (kind === "release" || (kind === "menu" && !keepsLevel.has(value))) {
    attempt.linkable = false;
  }
  updateButtons();
}

// A link's level has just been loaded with the keys of a win, the game idle.
function linkedWin(keys) {
  const bytes = levelBytes("linked.txt");
  if (bytes === null) return;
  found = { bytes, shortest: keys, safest: null };
  offerWin(bytes, keys);
  showPanel(true);
  checkStatus.textContent = "This link holds a win of " + number(keys.length) +
      (keys.length === 1 ? " key press" : " key presses") + ": Watch plays it.";
  report.textContent = "";
  updateButtons();
}

function finishCheck(state) {
  checking = false;
  document.body.dataset.check = state;
  controls.cancel.hidden = true;
  updateButtons();
}

function showReport(bytes, name, { lines, status, linkKeys, safestLinkKeys }) {
  report.textContent = named(lines, name).join("\n");
  found = { bytes, shortest: linkKeys, safest: safestLinkKeys };
  checkStatus.textContent = "tovalen-check reports (exit status " + status + "):";
  if (linkKeys !== null) offerWin(bytes, linkKeys);
  finishCheck("done");
}

function search(bytes, name) {
  document.body.dataset.check = "running";
  checkStatus.textContent = "Checking\u2026";
  controls.cancel.hidden = false;
  // One worker for each check, ended after its report, so that the memory a search held goes
  // back to the system instead of staying with a worker kept for the next check.
  worker = new Worker("checker-worker.js", { type: "module" });
  worker.onmessage = (event) => {
    if (event.data.progress !== undefined) {
      checkStatus.textContent = "Checking\u2026 " + number(event.data.progress) +
          " states searched.";
      return;
    }
    worker.terminate();
    worker = null;
    showReport(bytes, name, event.data.report);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    worker.terminate();
    worker = null;
    checkStatus.textContent = "The check stopped: " + (event.message || "the checker failed") +
        ". The browser may not have the memory for this search.";
    finishCheck("failed");
  };
  worker.postMessage({ name: kCheckedName, bytes });
}

async function check() {
  if (checking || watch || !game.running()) return;
  checking = true;
  updateButtons();
  let bytes = null;
  let name = null;
  await game.send(() => {
    bytes = levelBytes("checked.txt");
    if (bytes === null) return;
    name = levelName(bytes);
    // The level as checked is where Restart goes back to, and a new try starts from it.
    game.keepRestartPoint();
    newAttempt();
  });
  showPanel(true);
  report.textContent = "";
  found = null;
  if (bytes === null) {
    checkStatus.textContent = "The level could not be written for the check.";
    finishCheck("failed");
    return;
  }
  search(bytes, name);
}

// A search is stopped by ending its worker; the next check starts a new one.
function cancel() {
  if (!checking || worker === null) return;
  worker.terminate();
  worker = null;
  checkStatus.textContent = "The check was cancelled.";
  finishCheck("cancelled");
}

function setWatchState(state) {
  if (state) {
    document.body.dataset.watch = state;
  } else {
    delete document.body.dataset.watch;
  }
  element("MainScr").inert = Boolean(state);
  updateButtons();
}

function showTurn() {
  watchStatus.textContent = "Turn " + number(watch.at) + " of " + number(watch.keys.length) +
      (watch.at === watch.keys.length ? ": the keys are all played." : "");
}

// Plays the next key through the game, as the player's key-down would reach it; the next turn
// follows once the game has shown everything this one brought.
async function turn() {
  if (watch === null || watch.busy || watch.at >= watch.keys.length) return;
  watch.busy = true;
  const played = watch;
  const given = played.input.key(links.letters.codeOf(played.keys[played.at]));
  if (given === null) {
    // The game cannot take the key yet (a box of the page's own is open): it is tried again.
    watch.busy = false;
    if (!watch.paused) watch.timer = setTimeout(turn, kTurnDelay);
    return;
  }
  await given;
  if (watch !== played) return;
  watch.busy = false;
  ++watch.at;
  showTurn();
  if (watch.at === watch.keys.length) {
    setWatchState("done");
  } else if (!watch.paused) {
    watch.timer = setTimeout(turn, kTurnDelay);
  }
}

async function startWatch(keys) {
  if (watch || checking || found === null || keys === null) return;
  const bytes = found.bytes;
  const path = form.folders.link + "/watched.txt";
  let loaded = false;
  await game.send(async () => {
    game.files.write(path, bytes);
    loaded = await game.replayBegin(path);
  });
  if (!loaded) return;
  watch = { keys, at: 0, paused: false, timer: null, busy: false, input: input.hold() };
  offerWin(bytes, keys);
  showPanel(true);
  setWatchState("playing");
  showTurn();
  watch.timer = setTimeout(turn, kTurnDelay);
}

function pause() {
  if (watch === null || watch.at === watch.keys.length) return;
  watch.paused = !watch.paused;
  clearTimeout(watch.timer);
  setWatchState(watch.paused ? "paused" : "playing");
  if (!watch.paused) watch.timer = setTimeout(turn, kTurnDelay);
}

function step() {
  if (watch !== null && watch.paused) turn();
}

// Stops the replay and puts back the level as it was before it.
async function stop() {
  if (watch === null) return;
  clearTimeout(watch.timer);
  watch.input.end();
  watch = null;
  await game.send(game.replayEnd);
  watchStatus.textContent = "";
  setWatchState(null);
}

// Replays a win of a level someone else names (the levels panel's "Watch my best"), as Watch
// replays the check's.
function watchWin(bytes, keys) {
  if (watch || checking || links.letters.problem(keys) !== null) return;
  found = { bytes, shortest: keys, safest: null };
  updateButtons();
  startWatch(keys);
}

// The levels panel's searches run in a worker of their own, one at a time, so that a check the
// player starts is never held up by them nor mixed with them.
let shortestWorker = null;
let shortestRefuse = null;

// Ends the levels panel's search under way, if any; its promise is refused.
function stopShortest() {
  if (shortestWorker !== null) shortestWorker.terminate();
  shortestWorker = null;
  if (shortestRefuse !== null) shortestRefuse(new Error("the search was stopped"));
  shortestRefuse = null;
}

// The checker's shortest win of the level, within its bound of states: a promise of {keys},
// keys null when it finds none.
function shortestWin(bytes) {
  stopShortest();
  return new Promise((resolve, reject) => {
    const searching = new Worker("checker-worker.js", { type: "module" });
    shortestWorker = searching;
    shortestRefuse = reject;
    searching.onmessage = (event) => {
      if (event.data.progress !== undefined) return;
      searching.terminate();
      if (shortestWorker === searching) shortestWorker = shortestRefuse = null;
      resolve({ keys: event.data.report.linkKeys });
    };
    searching.onerror = (event) => {
      event.preventDefault();
      if (shortestWorker === searching) {
        shortestRefuse = null;
        stopShortest();
      }
      reject(new Error(event.message || "the checker failed"));
    };
    searching.postMessage({ name: kCheckedName, bytes });
  });
}

async function restart() {
  if (watch || !game.running()) return;
  await game.send(async () => {
    await game.restart();
    newAttempt();
  });
  updateButtons();
}

// Opens or closes the panel of the report and the replay's controls; Report opens it again.
function showPanel(shown) {
  panel.hidden = !shown;
  updateButtons();
}

function updateButtons() {
  const ready = game.running();
  const watching = watch !== null;
  const done = watching && watch.at === watch.keys.length;
  controls.check.disabled = !ready || checking || watching;
  controls.restart.disabled = !ready || watching || game.restartPoint() === 0;
  controls.copyWin.disabled = !ready || win === null;
  controls.showReport.disabled = !panel.hidden || checkStatus.textContent === "";
  controls.showReport.setAttribute("aria-expanded", String(!panel.hidden));
  const canWatch = ready && !watching && !checking && found !== null;
  controls.watch.hidden = found === null || found.shortest === null;
  controls.watch.disabled = !canWatch;
  controls.watchSafest.hidden = found === null || found.safest === null;
  controls.watchSafest.disabled = !canWatch;
  for (const name of ["pause", "step", "stop"]) controls[name].hidden = !watching;
  controls.pause.textContent = watching && watch.paused ? "Play" : "Pause";
  controls.pause.disabled = done;
  controls.step.disabled = !watching || !watch.paused || done;
}

// A button gives the focus back once pressed, so that the player's keys go to the game.
export function createCheckPanel(parts) {
  ({ game, input, links, form, openedName } = parts);
  keepsLevel = new Set(form.keepsLevel);
  const handlers = {
    check, cancel, restart, pause, step, stop,
    // Within the press, as showLink must be.
    copyWin: () => win && links.showLink(links.levelLink(win.bytes, win.keys)),
    watch: () => startWatch(found && found.shortest),
    watchSafest: () => startWatch(found && found.safest),
    showReport: () => showPanel(true),
    closeReport: () => showPanel(false),
  };
  for (const [name, handler] of Object.entries(handlers)) {
    controls[name].addEventListener("click", () => {
      controls[name].blur();
      handler();
    });
  }
  input.subscribe(afterEvent);
  links.opened((keys) => {
    if (keys !== null) linkedWin(keys);
    game.send(() => afterEvent("link", null));
  });
  updateButtons();
  return {
    // The game has started: the try starts from the level it shows.
    started: () => game.send(() => afterEvent("start", null)),
    // listener.opened(bytes) as each try begins from the level as loaded, checked or
    // restarted; listener.won(bytes, keys) on a win of it with turn keys and Help alone, in
    // those link letters.
    subscribe: (listener) => tries.push(listener),
    watchWin,
    shortestWin,
    stopShortest,
    // Stops a replay that is playing, if one is, and settles once the level before it is back.
    stopWatch: stop,
  };
}
