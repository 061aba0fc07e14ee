// The level designer's loop in the page's header: "Check this level" runs the level checker in
// a Web Worker on the bytes Save would write and shows its report; "Watch" replays the win it
// found through the game's own key-downs; "Restart" puts back the level last loaded or checked;
// "Copy a link to this win" shares a level with the key presses that win it.
"use strict";

(function () {
  const page = window.tovalenPage;
  // A link's letters and the virtual-key codes the game gives them (the turn's keys).
  const kLinkKeys = new Map([
    ["U", 38], ["D", 40], ["L", 37], ["R", 39], ["C", 67], ["V", 86], ["G", 71],
  ]);
  const kLinkLetters = new Map([...kLinkKeys].map(([letter, code]) => [code, letter]));
  const kMostLinkKeys = 10000;
  const kWonMessage = "Well Done You Have Won!!!";
  // The menu items that leave the level as it is, so a try goes on through them.
  const kHelpItems = new Set(["HowtoPlay1", "Controls1", "HowtousetheEditor1", "About1"]);
  // The name the checked level has in the report, as tovalen-check would name such a file.
  const kCheckedName = "level.txt";
  const kTurnDelay = 200;

  const element = (id) => document.getElementById(id);
  const checkButton = element("CheckLevel");
  const restartButton = element("Restart");
  const copyWinButton = element("CopyWin");
  const panel = element("CheckPanel");
  const checkStatus = element("CheckStatus");
  const cancelButton = element("CancelCheck");
  const report = element("CheckReport");
  const watchButton = element("Watch");
  const watchSafestButton = element("WatchSafest");
  const pauseButton = element("PauseWatch");
  const stepButton = element("StepWatch");
  const stopButton = element("StopWatch");
  const watchStatus = element("WatchStatus");

  const module = () => page.module();
  const number = (value) => value.toLocaleString("en-US");

  // The level file as it stands now, exactly as Save would write it; null if it cannot be.
  function levelBytes(name) {
    const path = page.linkFolder + "/" + name;
    if (module().ccall("tovalen_write_level", "number", ["string"], [path]) !== 1) return null;
    return module().FS.readFile(path);
  }

  function restartPoint() {
    return module().ccall("tovalen_restart_point", "number", [], []);
  }

  // --- link letters ----------------------------------------------------------------------------

  // Why a link's key presses are refused, or null when each is one of the letters and there are
  // not too many.
  function linkKeysProblem(keys) {
    if (keys.length > kMostLinkKeys) {
      return "there are " + number(keys.length) + " of them, more than the " +
          number(kMostLinkKeys) + " a link may hold.";
    }
    for (const letter of keys) {
      if (!kLinkKeys.has(letter)) {
        return "\"" + letter + "\" is not one of the letters U, D, L, R, C, V and G.";
      }
    }
    return null;
  }

  // --- the win that can be shared and watched ---------------------------------------------------

  // {bytes, keys}: a level file and the link letters that win it, or null.
  let win = null;
  // The wins of the last check or link: {bytes, shortest, safest} in link letters.
  let found = null;
  // The replay under way: {keys, at, paused, timer, busy}, or null.
  let watch = null;

  function offerWin(bytes, keys) {
    win = keys.length <= kMostLinkKeys ? { bytes, keys } : null;
    updateButtons();
  }

  // Called within the press, as showLink must be.
  function copyWin() {
    if (win === null) return;
    page.showLink(page.levelLink(win.bytes, win.keys));
  }

  // --- the player's own try ---------------------------------------------------------------------

  // The keys the player has given since the last load or restart, and the level they started
  // from; linkable while nothing but turn keys and help has reached the game in the game version.
  const attempt = { point: 0, bytes: null, keys: "", linkable: false, wonShown: false };

  function newAttempt() {
    attempt.point = restartPoint();
    attempt.bytes = levelBytes("attempt.txt");
    attempt.keys = "";
    attempt.linkable = attempt.bytes !== null;
  }

  // After each event the player gave: a new level starts a new try; a win of the try so far can
  // be shared.
  function afterEvent(kind, value) {
    if (restartPoint() !== attempt.point) {
      newAttempt();
    } else if (kind === "key") {
      const letter = kLinkLetters.get(value);
      const playing = module().ccall("tovalen_game_version", "number", [], []) === 1;
      if (playing && letter !== undefined) {
        attempt.keys += letter;
      } else if (playing) {
        attempt.linkable = false;
      }
      if (attempt.wonShown && attempt.linkable) offerWin(attempt.bytes, attempt.keys);
    } else if (kind === "release" || (kind === "menu" && !kHelpItems.has(value))) {
      attempt.linkable = false;
    }
    attempt.wonShown = false;
    updateButtons();
  }

  page.addOns.event = (kind, value) => {
    page.send(() => afterEvent(kind, value));
  };
  page.addOns.message = (text) => {
    if (text === kWonMessage && !watch) attempt.wonShown = true;
  };
  page.addOns.linkKeysProblem = linkKeysProblem;
  // Called as the link's level has just been loaded, the game idle.
  page.addOns.linkKeys = (keys) => {
    const bytes = levelBytes("linked.txt");
    if (bytes === null) return;
    found = { bytes, shortest: keys, safest: null };
    offerWin(bytes, keys);
    panel.hidden = false;
    checkStatus.textContent = "This link holds a win of " + number(keys.length) +
        (keys.length === 1 ? " key press" : " key presses") + ": Watch plays it.";
    report.textContent = "";
    updateButtons();
  };

  // --- checking ---------------------------------------------------------------------------------

  let worker = null;
  let checking = false;

  function linkKeysIn(lines, label) {
    const marker = kCheckedName + ": " + label + ": ";
    const line = lines.find((text) => text.startsWith(marker));
    return line === undefined ? null : line.slice(marker.length);
  }

  function finishCheck(state) {
    checking = false;
    document.body.dataset.check = state;
    cancelButton.hidden = true;
    updateButtons();
  }

  async function check() {
    if (checking || watch || !page.started()) return;
    checking = true;
    updateButtons();
    let bytes = null;
    await page.send(() => {
      bytes = levelBytes("checked.txt");
      if (bytes === null) return;
      // The level as checked is where Restart goes back to, and a new try starts from it.
      module().ccall("tovalen_keep_restart_point", null, [], []);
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
    document.body.dataset.check = "running";
    checkStatus.textContent = "Checking\u2026";
    cancelButton.hidden = false;
    worker = worker ?? new Worker("checker-worker.js");
    worker.onmessage = (event) => {
      if (event.data.progress !== undefined) {
        checkStatus.textContent = "Checking\u2026 " + number(event.data.progress) +
            " states searched.";
        return;
      }
      const lines = event.data.report.lines;
      report.textContent = lines.join("\n");
      const shortest = linkKeysIn(lines, "link keys");
      found = { bytes, shortest, safest: linkKeysIn(lines, "safest link keys") };
      checkStatus.textContent = "tovalen-check reports (exit status " +
          event.data.report.status + "):";
      if (shortest !== null) offerWin(bytes, shortest);
      finishCheck("done");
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

  // A search is stopped by ending its worker; the next check starts a new one.
  function cancel() {
    if (!checking || worker === null) return;
    worker.terminate();
    worker = null;
    checkStatus.textContent = "The check was cancelled.";
    finishCheck("cancelled");
  }

  // --- watching ---------------------------------------------------------------------------------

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
    const code = kLinkKeys.get(watch.keys[watch.at]);
    await page.send(() => module().ccall("tovalen_key", null, ["number"], [code], { async: true }));
    if (watch === null) return;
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
    let loaded = false;
    await page.send(async () => {
      module().FS.writeFile(page.linkFolder + "/watched.txt", bytes);
      loaded = await module().ccall("tovalen_replay_begin", "number", ["string"],
                                    [page.linkFolder + "/watched.txt"], { async: true }) === 1;
    });
    if (!loaded) return;
    watch = { keys, at: 0, paused: false, timer: null, busy: false };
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
    watch = null;
    await page.send(() => module().ccall("tovalen_replay_end", null, [], [], { async: true }));
    watchStatus.textContent = "";
    setWatchState(null);
  }

  // --- restarting -------------------------------------------------------------------------------

  async function restart() {
    if (watch || !page.started()) return;
    await page.send(async () => {
      await module().ccall("tovalen_restart", "number", [], [], { async: true });
      newAttempt();
    });
    updateButtons();
  }

  // --- the header -------------------------------------------------------------------------------

  function updateButtons() {
    const ready = page.started() && module() !== null;
    const watching = watch !== null;
    checkButton.disabled = !ready || checking || watching;
    restartButton.disabled = !ready || watching || restartPoint() === 0;
    copyWinButton.disabled = !ready || win === null;
    const canWatch = ready && !watching && !checking && found !== null;
    watchButton.hidden = found === null || found.shortest === null;
    watchButton.disabled = !canWatch;
    watchSafestButton.hidden = found === null || found.safest === null;
    watchSafestButton.disabled = !canWatch;
    for (const control of [pauseButton, stepButton, stopButton]) control.hidden = !watching;
    pauseButton.textContent = watching && watch.paused ? "Play" : "Pause";
    pauseButton.disabled = watching && watch.at === watch.keys.length;
    stepButton.disabled = !watching || !watch.paused || watch.at === watch.keys.length;
  }

  // A button gives the focus back once pressed, so that the player's keys go to the game.
  function onPress(button, handler) {
    button.addEventListener("click", () => {
      button.blur();
      handler();
    });
  }

  onPress(checkButton, check);
  onPress(cancelButton, cancel);
  onPress(restartButton, restart);
  onPress(copyWinButton, copyWin);
  onPress(watchButton, () => startWatch(found && found.shortest));
  onPress(watchSafestButton, () => startWatch(found && found.safest));
  onPress(pauseButton, pause);
  onPress(stepButton, step);
  onPress(stopButton, stop);
  // The report and the controls are rows of the header: the form is fitted to what is left.
  updateButtons();
})();
