// The check panel, the level designer's loop under the page's header: "Check this level" runs the
// level checker in a Web Worker on the bytes Save would write and shows its report, naming the
// level by what it is, in a panel over the page that the player closes and opens again with
// "Report". During a try in the game version it checks the try from where it stands; in the
// editor, or once the try is won or out of lives, the level as opened. "Watch" replays the win
// it found (web/replay.js); "Restart" puts back the level as last opened (the start's, Load, a
// link, New Game), whatever a check or a replay did since; "Copy a link to this win" shares a
// level with the key presses that win it. Whoever listens (the levels panel) is told of each
// new try and each win that counts; the panel also finds the shortest win of a level for the
// levels panel, one search at a time with the player's checks.
// The body's data-check tells where a check is (the tests wait on it); nothing of the page
// reads it.
import { kMostLinkKeys } from "./links.js";
import { createReplay } from "./replay.js";
import { createSearches } from "./searches.js";

const searches = createSearches();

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

// What the panel works with, given once by createCheckPanel: the game (web/game.js), the input
// (web/input.js), the links (web/links.js), the form's description, the form on the page
// (web/form.js), and openedName(), the name of the file last chosen in Load's dialog
// (web/dialogs.js).
let game = null;
let links = null;
let form = null;
let openedName = () => null;
let keepsLevel = new Set();
let replay = null;
// The level as it stands, or as last opened when opened is true.
const levelBytes = (name, opened = false) =>
  game.levelBytes(form.folders.link + "/" + name, opened);

// {bytes, keys}: a level file and the link letters that win it, or null.
let win = null;
// The wins of the last check or link: {bytes, shortest, safest} in link letters.
let found = null;
// The player's check while it runs: its request to the searches.
let playerCheck = null;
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
  opened.bytes = levelBytes("opened.txt", true);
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

// The checker's lines, each beginning with the level's name. A check from where the try stands
// says so first, and a search that finds no win reads as no win from here, not as a level that
// cannot be won.
function named(lines, name, fromHere) {
  const verdict = name + ": not winnable: no win possible";
  const shown = lines.map((own) => (fromHere && own.startsWith(verdict)
      ? name + ": no win from here" + own.slice(verdict.length) : own));
  if (!fromHere) return shown;
  return ["Checked from here: your try as it stands, not the level as opened (Restart goes " +
              "back to that).", ...shown];
}

function offerWin(bytes, keys) {
  win = keys.length <= kMostLinkKeys ? { bytes, keys } : null;
  updateButtons();
}

function newAttempt() {
  replay.forget();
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
  if (replay.playing()) return;
  if (game.restartPoint() !== attempt.point) {
    openedAs(kind, value);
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

// The exit status tovalen-check gives for a verdict.
const exitStatus = (verdict) => ({ winnable: 0, notWinnable: 1, notKnown: 1 })[verdict] ?? 2;

function showReport(bytes, name, fromHere, { lines, verdict, shortest, safest }) {
  const status = exitStatus(verdict);
  const linkKeys = shortest === null ? null : shortest.keys;
  const safestLinkKeys = safest === null ? null : safest.keys;
  report.textContent = named(lines, name, fromHere).join("\n");
  found = { bytes, shortest: linkKeys, safest: safestLinkKeys };
  checkStatus.textContent = "tovalen-check reports (exit status " + status + "):";
  if (linkKeys !== null) offerWin(bytes, linkKeys);
  finishCheck("done");
}

function search(bytes, name, fromHere) {
  document.body.dataset.check = "running";
  checkStatus.textContent = "Checking\u2026";
  controls.cancel.hidden = false;
  playerCheck = searches.run("check", { bytes, name }, {
    progress: (states) => {
      checkStatus.textContent = "Checking\u2026 " + number(states) + " states searched.";
    },
    done: (result) => {
      playerCheck = null;
      showReport(bytes, name, fromHere, result);
    },
    failed: (message) => {
      playerCheck = null;
      checkStatus.textContent = "The check stopped: " + message +
          ". The browser may not have the memory for this search.";
      finishCheck("failed");
    },
  });
}

// What a check checks: during a try in the game version the try as it stands (from here),
// unless it is still where the level began; in the editor the level being edited; once the try
// is won or out of lives, where no key plays on, the level as opened.
function checkedLevel() {
  const over = game.tryOver();
  const bytes = levelBytes("checked.txt", over);
  const fromHere = !over && game.version() === 1 && bytes !== null &&
                   !sameBytes(bytes, opened.bytes);
  return { bytes, fromHere };
}

async function check() {
  if (checking || replay.playing() || !game.running()) return;
  checking = true;
  updateButtons();
  let bytes = null;
  let name = null;
  let fromHere = false;
  await game.send(() => {
    ({ bytes, fromHere } = checkedLevel());
    if (bytes !== null) name = levelName(bytes);
  });
  showPanel(true);
  report.textContent = "";
  replay.forget();
  found = null;
  if (bytes === null) {
    checkStatus.textContent = "The level could not be written for the check.";
    finishCheck("failed");
    return;
  }
  search(bytes, name, fromHere);
}

// A search is stopped by ending its worker; the next check starts a new one.
function cancel() {
  if (!checking || playerCheck === null) return;
  searches.stop(playerCheck);
  playerCheck = null;
  checkStatus.textContent = "The check was cancelled.";
  finishCheck("cancelled");
}

async function startWatch(keys) {
  if (replay.playing() || checking || found === null || keys === null) return;
  const bytes = found.bytes;
  if (!(await replay.start(bytes, keys))) return;
  offerWin(bytes, keys);
  showPanel(true);
}

// Replays a win of a level someone else names (the levels panel's "Watch my best"), as Watch
// replays the check's.
function watchWin(bytes, keys) {
  if (replay.playing() || checking || links.letters.problem(keys) !== null) return;
  found = { bytes, shortest: keys, safest: null };
  updateButtons();
  startWatch(keys);
}

// The levels panel's search, waiting or under way: its request, and how its promise is refused.
let shortestSearch = null;
let shortestRefuse = null;

// Ends the levels panel's search, waiting or under way, if any; its promise is refused.
function stopShortest() {
  if (shortestSearch !== null) searches.stop(shortestSearch);
  shortestSearch = null;
  if (shortestRefuse !== null) shortestRefuse(new Error("the search was stopped"));
  shortestRefuse = null;
}

// The checker's shortest win of the level, within its bounds: a promise of {keys, known}, keys
// null when it finds none, known whether the search ran to its end (so that keys is the
// shortest win, or no win exists at all) rather than stopping at a bound ("not known here").
// It waits while the player's own check runs.
function shortestWin(bytes) {
  stopShortest();
  return new Promise((resolve, reject) => {
    shortestRefuse = reject;
    const request = searches.run("shortest", { bytes, name: "the level" }, {
      progress: () => {},
      done: (verdicts) => {
        if (shortestSearch === request) shortestSearch = shortestRefuse = null;
        resolve({ keys: verdicts.shortest === null ? null : verdicts.shortest.keys,
                  known: verdicts.shortestKnown });
      },
      failed: (message) => {
        if (shortestSearch === request) shortestSearch = shortestRefuse = null;
        reject(new Error(message));
      },
    });
    shortestSearch = request;
  });
}

async function restart() {
  if (replay.playing() || !game.running() || game.version() !== 1) return;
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
  const watched = replay.state();
  const watching = watched !== null;
  const done = watching && watched.done;
  controls.check.disabled = !ready || checking || watching;
  // The editor has no try to restart, and going back would lose the designer's changes.
  controls.restart.disabled = !ready || watching || game.restartPoint() === 0 ||
                              game.version() !== 1;
  controls.copyWin.disabled = !ready || win === null;
  controls.showReport.disabled = !panel.hidden || checkStatus.textContent === "";
  controls.showReport.setAttribute("aria-expanded", String(!panel.hidden));
  const canWatch = ready && !watching && !checking && found !== null;
  controls.watch.hidden = found === null || found.shortest === null;
  controls.watch.disabled = !canWatch;
  controls.watchSafest.hidden = found === null || found.safest === null;
  controls.watchSafest.disabled = !canWatch;
  for (const name of ["pause", "step", "stop"]) controls[name].hidden = !watching;
  controls.pause.textContent = watching && watched.paused ? "Play" : "Pause";
  controls.pause.disabled = done;
  controls.step.disabled = !watching || !watched.paused || done;
  controls.stop.textContent = done ? "Back now" : "Stop";
}

// A button gives the focus back once pressed, so that the player's keys go to the game.
export function createCheckPanel(parts) {
  ({ game, links, form, openedName } = parts);
  const { input, view } = parts;
  keepsLevel = new Set(form.keepsLevel);
  replay = createReplay({ game, input, links, form, view, changed: updateButtons });
  const handlers = {
    check, cancel, restart, pause: replay.pause, step: replay.step, stop: replay.stop,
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
    // listener.opened(bytes) as each try begins from the level as opened or
    // restarted; listener.won(bytes, keys) on a win of it with turn keys and Help alone, in
    // those link letters.
    subscribe: (listener) => tries.push(listener),
    watchWin,
    shortestWin,
    stopShortest,
    // Stops a replay that is playing, if one is, and settles once the level before it is back.
    stopWatch: replay.stop,
  };
}
