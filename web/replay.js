// A replay of a win's key presses through the game's own key-downs ("Watch"), with Pause, Step
// and Stop. The game plays the replay's level in the game version while the player's try is
// kept aside; the header says "Watching", and the player's keys are the replay's controls:
// Space or P pauses and plays on, the right arrow or S steps, Escape stops. When the keys are all
// played the last picture stays a moment, then the try comes back as the player left it and the
// game is theirs again. The body's data-watch tells where a replay is (the tests wait on it);
// nothing of the page reads it.
const kTurnDelay = 200;
// How long the replay's last picture stays before the player's try comes back.
const kHandBackDelay = 2000;

const element = (id) => document.getElementById(id);
const number = (value) => value.toLocaleString("en-US");
const status = element("WatchStatus");

// What the replay works with, given once by createReplay.
let game = null;
let input = null;
let links = null;
let form = null;
let view = null;
let changed = () => {};

// The replay under way: {keys, at, paused, timer, busy, input, version}, or null.
let watch = null;

function setState(state) {
  if (state) {
    document.body.dataset.watch = state;
  } else {
    delete document.body.dataset.watch;
  }
  element("MainScr").inert = Boolean(state);
  changed();
}

const allPlayed = () => watch !== null && watch.at === watch.keys.length;

function showTurn() {
  const turn = "Turn " + number(watch.at) + " of " + number(watch.keys.length);
  status.textContent = allPlayed() ? turn + ". The replay has ended: your " +
                                         (watch.version === 2 ? "level" : "try") +
                                         " comes back in a moment."
                                   : turn;
}

// Plays the next key through the game, as the player's key-down would reach it; the next turn
// follows once the game has shown everything this one brought.
async function turn() {
  if (watch === null || watch.busy || allPlayed()) return;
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
  if (allPlayed()) {
    setState("done");
    watch.timer = setTimeout(() => stop(), kHandBackDelay);
  } else if (!watch.paused) {
    watch.timer = setTimeout(turn, kTurnDelay);
  }
}

function pause() {
  if (watch === null || allPlayed()) return;
  watch.paused = !watch.paused;
  clearTimeout(watch.timer);
  setState(watch.paused ? "paused" : "playing");
  if (!watch.paused) watch.timer = setTimeout(turn, kTurnDelay);
}

function step() {
  if (watch !== null && watch.paused) turn();
}

// Stops the replay and puts back the player's try, or the level being edited, as it was before
// it; settles once it is back.
async function stop() {
  if (watch === null) return;
  const ended = watch;
  clearTimeout(ended.timer);
  ended.input.end();
  watch = null;
  await game.send(game.replayEnd);
  status.textContent = (ended.at === ended.keys.length ? "The replay has ended" : "The replay was stopped") +
      ": your " + (ended.version === 2 ? "level" : "try") + " is back as you left it.";
  view.showVersion(ended.version);
  setState(null);
}

// The player's keys during a replay; true for those it uses.
function keys(code) {
  if (code === "Space" || code === "KeyP") {
    pause();
  } else if (code === "ArrowRight" || code === "KeyS") {
    step();
  } else if (code === "Escape") {
    stop();
  } else {
    return false;
  }
  return true;
}

// Plays keys (link letters) on the level file bytes; false when the level could not be loaded.
async function start(bytes, keysToPlay) {
  if (watch !== null) return false;
  const path = form.folders.link + "/watched.txt";
  const version = game.version();
  let loaded = false;
  await game.send(async () => {
    game.files.write(path, bytes);
    loaded = await game.replayBegin(path);
  });
  if (!loaded) return false;
  watch = { keys: keysToPlay, at: 0, paused: false, timer: null, busy: false,
            input: input.hold(keys), version };
  view.showVersion(version, true);
  setState("playing");
  showTurn();
  watch.timer = setTimeout(turn, kTurnDelay);
  return true;
}

// parts: the game (web/game.js), the input (web/input.js), the links (web/links.js), the form's
// description, the form on the page (web/form.js), and changed(), told whenever the replay's
// state changes.
export function createReplay(parts) {
  ({ game, input, links, form, view, changed } = parts);
  return {
    start, pause, step, stop,
    // The last replay's word is no longer news (a check or a new try began).
    forget() {
      if (watch === null) status.textContent = "";
    },
    playing: () => watch !== null,
    // {paused, done} of the replay under way, or null.
    state: () => (watch === null ? null : { paused: watch.paused, done: allPlayed() }),
  };
}
