// The pace of a replay ("Watch"): the play layer plays it (status.replay, the session's Watch
// verbs), from the world its level opened with, the player's try set aside; this module plays
// one key each kTurnDelay (WatchNext), and gives Pause, Step and Stop. While it plays the header
// says "Watching" and the player's keys are the replay's controls: Space or P pauses and plays
// on, the right arrow or S steps, Escape stops. When the keys are all played the last picture
// stays a moment, then the session hands the try back as the player left it. The body's
// data-watch tells where a replay is (the tests wait on it); nothing of the page reads it.
const kTurnDelay = 200;
// How long the replay's last picture stays before the player's try comes back.
const kHandBackDelay = 2000;

const number = (value) => value.toLocaleString("en-US");

// parts: play (web/play.js), input (web/input.js), view (web/form.js), the replay's buttons
// (pause, step, stop), its status line and the form's element, which takes no pointer while a
// replay plays.
export function createReplay({ play, input, view, buttons, line, form }) {
  // The replay shown: {at, total, paused, done, ofEditor, version}, or null.
  let shown = null;
  let held = null;
  let timer = null;
  // A WatchNext given and not yet handled.
  let stepping = false;

  function setState(state) {
    if (state) {
      document.body.dataset.watch = state;
    } else {
      delete document.body.dataset.watch;
    }
    form.inert = Boolean(state);
  }

  function showTurn() {
    const turn = "Turn " + number(shown.at) + " of " + number(shown.total);
    line.textContent = shown.done ? turn + ". The replay has ended: your " +
                                        (shown.ofEditor ? "level" : "try") +
                                        " comes back in a moment."
                                  : turn;
  }

  function clearTimer() {
    clearTimeout(timer);
    timer = null;
  }

  async function next() {
    timer = null;
    if (shown === null || shown.paused || shown.done || stepping) return;
    stepping = true;
    await play.watchNext();
    stepping = false;
    schedule();
  }

  // The next key after a pause, or the hand-back after the last.
  function schedule() {
    if (shown === null || timer !== null || stepping) return;
    if (shown.done) {
      timer = setTimeout(() => play.watchStop(), kHandBackDelay);
    } else if (!shown.paused) {
      timer = setTimeout(next, kTurnDelay);
    }
  }

  function pause() {
    if (shown === null || shown.done) return;
    clearTimer();
    play.watchPause();
  }

  async function step() {
    if (shown === null || !shown.paused || shown.done || stepping) return;
    stepping = true;
    await play.watchNext();
    stepping = false;
    schedule();
  }

  function stop() {
    if (shown === null) return Promise.resolve();
    clearTimer();
    return play.watchStop();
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

  function render() {
    const watching = shown !== null;
    for (const button of Object.values(buttons)) button.hidden = !watching;
    buttons.pause.textContent = watching && shown.paused ? "Play" : "Pause";
    buttons.pause.disabled = !watching || shown.done;
    buttons.step.disabled = !watching || !shown.paused || shown.done;
    buttons.stop.textContent = watching && shown.done ? "Back now" : "Stop";
  }

  play.subscribe((status) => {
    const replay = status.replay;
    if (replay === null) {
      if (shown !== null) {
        const ended = shown;
        shown = null;
        clearTimer();
        held?.end();
        held = null;
        line.textContent = (ended.done ? "The replay has ended" : "The replay was stopped") +
            ": your " + (ended.ofEditor ? "level" : "try") + " is back as you left it.";
        view.showVersion(ended.version);
        setState(null);
      }
      render();
      return;
    }
    const started = shown === null;
    const wasDone = !started && shown.done;
    const version = started ? (replay.ofEditor ? 2 : 1) : shown.version;
    shown = { ...replay, version };
    if (started) {
      held = input.hold(keys);
      view.showVersion(version, true);
    }
    if (replay.done && !wasDone) clearTimer();
    setState(replay.done ? "done" : replay.paused ? "paused" : "playing");
    showTurn();
    render();
    if (replay.paused) clearTimer();
    schedule();
  });

  // A new level or check makes the last replay's word no longer news.
  let opened = null;
  play.subscribe((status) => {
    if (opened !== null && status.opened !== opened && shown === null) line.textContent = "";
    opened = status.opened;
  });

  for (const [name, handler] of Object.entries({ pause, step, stop })) {
    buttons[name].addEventListener("click", () => {
      buttons[name].blur();
      handler();
    });
  }
  render();
  return {
    pause, step,
    // Stops a replay that is playing, if one is, and settles once the try before it is back.
    stop,
    playing: () => shown !== null,
  };
}
