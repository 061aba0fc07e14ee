// The check panel, the level designer's loop under the page's header: "Check this level" runs the
// level checker in a Web Worker on the bytes Save would write and shows its report; "Watch"
// replays the win it found through the game's own key-downs; "Restart" puts back the level last
// loaded or checked; "Copy a link to this win" shares a level with the key presses that win it.
// The body's data-check and data-watch tell where a check and a replay are (the tests wait on
// them); nothing of the page reads them.
import { kMostLinkKeys } from "./links.js";

// The name the checked level has in the report, as tovalen-check would name such a file.
const kCheckedName = "level.txt";
const kTurnDelay = 200;

const element = (id) => document.getElementById(id);
const number = (value) => value.toLocaleString("en-US");

const controls = {
  check: element("CheckLevel"), restart: element("Restart"), copyWin: element("CopyWin"),
  cancel: element("CancelCheck"), watch: element("Watch"), watchSafest: element("WatchSafest"),
  pause: element("PauseWatch"), step: element("StepWatch"), stop: element("StopWatch"),
};
const panel = element("CheckPanel");
const checkStatus = element("CheckStatus");
const report = element("CheckReport");
const watchStatus = element("WatchStatus");

// What the panel works with, given once by createCheckPanel: the game (web/game.js), the input
// (web/input.js), the links (web/links.js) and the form's description.
let game = null;
let input = null;
let links = null;
let form = null;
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

function offerWin(bytes, keys) {
  win = keys.length <= kMostLinkKeys ? { bytes, keys } : null;
  updateButtons();
}

function newAttempt() {
  attempt.point = game.restartPoint();
  attempt.bytes = levelBytes("attempt.txt");
  attempt.keys = "";
  attempt.linkable = attempt.bytes !== null;
}

// After each event the player gave (the game idle): a new level starts a new try; a win of
// the try so far can be shared. A replay's own keys are no part of the try.
function afterEvent(kind, value) {
  const wins = game.wins();
  const won = wins !== winsSeen;
  winsSeen = wins;
  if (watch) return;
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
    if (won && attempt.linkable) offerWin(attempt.bytes, attempt.keys);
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
  panel.hidden = false;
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

function showReport(bytes, { lines, status, linkKeys, safestLinkKeys }) {
  report.textContent = lines.join("\n");
  found = { bytes, shortest: linkKeys, safest: safestLinkKeys };
  checkStatus.textContent = "tovalen-check reports (exit status " + status + "):";
  if (linkKeys !== null) offerWin(bytes, linkKeys);
  finishCheck("done");
}

function search(bytes) {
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
    showReport(bytes, event.data.report);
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
  await game.send(() => {
    bytes = levelBytes("checked.txt");
    if (bytes === null) return;
    // The level as checked is where Restart goes back to, and a new try starts from it.
    game.keepRestartPoint();
    newAttempt();
  });
  panel.hidden = false;
  report.textContent = "";
  found = null;
  if (bytes === null) {
    checkStatus.textContent = "The level could not be written for the check.";
    finishCheck("failed");
    return;
  }
  search(bytes);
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

async function restart() {
  if (watch || !game.running()) return;
  await game.send(async () => {
    await game.restart();
    newAttempt();
  });
  updateButtons();
}

function updateButtons() {
  const ready = game.running();
  const watching = watch !== null;
  const done = watching && watch.at === watch.keys.length;
  controls.check.disabled = !ready || checking || watching;
  controls.restart.disabled = !ready || watching || game.restartPoint() === 0;
  controls.copyWin.disabled = !ready || win === null;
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
  ({ game, input, links, form } = parts);
  keepsLevel = new Set(form.keepsLevel);
  const handlers = {
    check, cancel, restart, pause, step, stop,
    // Within the press, as showLink must be.
    copyWin: () => win && links.showLink(links.levelLink(win.bytes, win.keys)),
    watch: () => startWatch(found && found.shortest),
    watchSafest: () => startWatch(found && found.safest),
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
  };
}
