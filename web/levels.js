// The levels panel: the player's way through the levels. It lists the shipped levels in their
// order, then the levels saved in this browser, each with whether the player has won it, the
// player's fewest key presses and the shortest win's length (the checker's, found in its worker
// the first time the panel shows the level, then kept in the record). A level whose search
// stops at the page's bounds before it knows is "too large to check here": that is kept in this
// page only, never in the record, and "Search again" searches it once more. Choosing a level
// opens it as File > Load would; "Watch my best" replays the player's best win of it. After a
// win that counts, the panel says how it compares with the player's best and the shortest, and
// offers "Next level" (the next shipped level not yet won) and "Copy a link to this win". The
// panel lies over the page: opening it never moves or scales the field.
//
// start(page) takes what it needs of the page:
//   button             the header's "Levels" button, which opens and closes the panel
//   panel              the panel's element (empty, hidden); the panel builds its own parts
//   record             the player's record (web/record.js)
//   ready()            whether the game has started and its shipped levels are in place
//   shipped()          the shipped levels in order: a promise of [{name, bytes}]
//   saved()            the names of the levels saved in this browser (a promise; refused when
//                      the storage cannot be read)
//   readSaved(name)    a saved level's bytes (a promise of bytes, or null for none)
//   open(level)        opens {shipped, name} (shipped true or false) as Load would, with the
//                      game's own boxes and errors: a promise of false when the game takes no
//                      level now
//   watch(bytes, keys) replays a win (the play layer's Watch)
//   shortestWin(bytes) the checker's shortest win: a promise of {keys, known, lost, safest}
//                      (keys null for none; known false when the search stopped at its bounds
//                      first; lost the lives the shortest loses, safest the safest win's length
//                      when it is another win, else null)
//   stopShortest()     ends the search under way; its promise is refused
//   copyWinLink(bytes, keys)  puts the win's link in the header and on the clipboard
//   status(text)       the page's status line
//   reason(error)      a storage failure in the words of the save's messages
//   play               the play layer's side (web/play.js): the panel renders its status (a
//                      new level, a win that counts, the record the session keeps) and reads
//                      the bytes of the level as opened
// The session keeps the record of a win (web/record.js is its store); the panel only lists it.

import { kMostLevels } from "./record.js";

const number = (value) => value.toLocaleString("en-US");
const presses = (count) => number(count) + (count === 1 ? " key press" : " key presses");
const lives = (count) => (count === 1 ? "a life" : number(count) + " lives");
const losesLives = (count) => "loses " + lives(count);

function make(tag, className, text) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

function makeButton(text, className) {
  const element = make("button", className, text);
  element.type = "button";
  return element;
}

export function start(given) {
  // What the panel works with, given once by start: the page's calls, the Levels button, the
  // panel's element and the record; and the panel's own parts, made by makeParts.
  let page = null;
  let button = null;
  let panel = null;
  let record = null;
  const parts = {};
  const lists = {};

  // --- what the panel knows --------------------------------------------------------------------

  // The levels shown: [{shipped, name, bytes, key}] (bytes null for a saved level that could not
  // be read), and the record's entries by key.
  let shown = [];
  let entries = new Map();
  // Wins of this page whose record the storage may have failed to keep: Next level passes them
  // by all the same.
  const wonHere = new Set();
  // The last win that counted: {bytes, keys, key, text}, or null once another try begins.
  let lastWin = null;
  // Each render has a number: a render that finds a newer one begun stops.
  let renders = 0;
  // The levels whose shortest win is being looked for, one at a time, while the panel is open.
  let searching = false;
  // The storage's failures met since the record was last cleared, each said once, in order.
  const problems = [];
  // The shortest wins found by this page, whether or not the storage kept them: a length, -1 for
  // a level no win exists for, or kNotKnown for a level the search stopped on at its bounds.
  const shortestHere = new Map();
  const kNotKnown = "not known";
  // How many times the record has been cleared: a search found before a clear is not kept after
  // it. The keeping under way, if any, which a clear waits for, so as to clear what it kept.
  let clears = 0;
  let keeping = Promise.resolve();

  // --- the panel's parts -----------------------------------------------------------------------

  function makeParts() {
    const heading = make("h2", "levels-heading", "Levels");
    heading.id = "LevelsHeading";
    panel.setAttribute("aria-labelledby", heading.id);
    parts.close = makeButton("Close", "levels-close");
    const top = make("div", "levels-top");
    top.append(heading, parts.close);

    parts.winNote = make("div", "levels-win");
    parts.winNote.hidden = true;
    parts.winText = make("p", "levels-win-text");
    parts.winText.setAttribute("role", "status");
    parts.next = makeButton("Next level", "levels-next");
    parts.copy = makeButton("Copy a link to this win", "levels-copy");
    const winButtons = make("div", "levels-buttons");
    winButtons.append(parts.next, parts.copy);
    parts.winNote.append(parts.winText, winButtons);

    const sections = [];
    for (const [id, caption] of [["ShippedLevels", "Shipped levels"],
      ["SavedLevels", "Saved in this browser"]]) {
      const title = make("h3", "levels-list-title", caption);
      title.id = id + "Title";
      const list = make("ul", "levels-list");
      list.id = id;
      // An explicit role: a list without bullets is no list to some browsers' readers.
      list.setAttribute("role", "list");
      list.setAttribute("aria-labelledby", title.id);
      lists[id] = list;
      sections.push(title, list);
    }

    parts.problem = make("p", "levels-problem");
    parts.problem.setAttribute("role", "status");
    // Its words are written when the panel first opens: they format a number, and the browser's
    // first number formatting takes it tens of milliseconds, which the page's start need not wait.
    parts.note = make("p", "levels-note");
    parts.clear = makeButton("Clear my record", "levels-clear");
    panel.append(top, parts.winNote, ...sections, parts.problem, parts.note, parts.clear);
  }

  function showProblem(text) {
    if (!problems.includes(text)) problems.push(text);
    parts.problem.textContent = problems.join("\n");
    page.status(text);
  }

  function clearProblems() {
    problems.length = 0;
    parts.problem.textContent = "";
  }

  function storageProblem(what, error) {
    showProblem(what + " (" + page.reason(error) + "). The game plays on.");
  }

  // A level's entry as the panel shows it: {won, best (its length), keys, bestUnhelped,
  // shortest, shortestLost, safest}.
  function entryOf(level) {
    const kept = entries.get(level.key) ?? { best: null, bestUnhelped: null, shortest: null,
                                            shortestLost: null, safest: null };
    const here = kept.shortest === null ? shortestHere.get(level.key) ?? null : null;
    return {
      won: kept.best !== null,
      best: kept.best === null ? 0 : kept.best.length,
      keys: kept.best ?? "",
      bestUnhelped: kept.bestUnhelped,
      shortest: here === null ? kept.shortest : typeof here === "object" ? here.length : here,
      shortestLost: here === null ? kept.shortestLost : here.lost ?? null,
      safest: here === null ? kept.safest : here.safest ?? null,
    };
  }

  // --- the lists -------------------------------------------------------------------------------

  // A shortest win that loses a life is said so, beside the safest win, so that a best as
  // long as the safest never reads as a miss.
  function shortestText(entry) {
    if (entry.shortest === null) return "shortest win: not found yet";
    if (entry.shortest === kNotKnown) return "shortest win: too large to check here";
    if (entry.shortest < 0) return "shortest win: none found";
    if (entry.shortestLost > 0 && entry.safest !== null) {
      return "safest win: " + presses(entry.safest) + ", the shortest (" +
             number(entry.shortest) + ") " + losesLives(entry.shortestLost);
    }
    return "shortest win: " + presses(entry.shortest) +
           (entry.shortestLost > 0 ? ", losing " + lives(entry.shortestLost) : "");
  }

  function entryElement(level) {
    const entry = entryOf(level);
    const item = make("li", "levels-entry");
    item.dataset.level = level.name;
    item.dataset.won = String(entry.won);
    item.dataset.best = entry.won ? String(entry.best) : "";
    item.dataset.shortest = entry.shortest === null ? "" : String(entry.shortest);
    const open = makeButton("", "levels-open");
    open.append(make("span", "levels-name", level.name),
                make("span", "levels-won", entry.won ? "Won" : "Not won yet"),
                make("span", "levels-best",
                     entry.won ? "your best: " + presses(entry.best) : "your best: none yet"),
                make("span", "levels-shortest", shortestText(entry)));
    open.addEventListener("click", () => choose(level));
    item.append(open);
    if (entry.shortest === kNotKnown && level.bytes !== null) {
      const again = makeButton("Search again", "levels-search");
      again.setAttribute("aria-label", "Search the shortest win of " + level.name + " again");
      again.addEventListener("click", () => {
        shortestHere.delete(level.key);
        render().then(findShortest);
      });
      item.append(again);
    }
    if (entry.won && level.bytes !== null) {
      const watchButton = makeButton("Watch my best", "levels-watch");
      watchButton.setAttribute("aria-label", "Watch my best win of " + level.name);
      watchButton.addEventListener("click", () => {
        hidePanel();
        page.watch(level.bytes, entry.keys);
      });
      item.append(watchButton);
    }
    return item;
  }

  function none(text) {
    return make("li", "levels-none", text);
  }

  async function gather() {
    const levels = [];
    for (const { name, bytes } of await page.shipped()) {
      levels.push({ shipped: true, name, bytes, key: await record.key(bytes) });
    }
    let savedProblem = null;
    let names = [];
    try {
      names = await page.saved();
    } catch (error) {
      savedProblem = error;
    }
    for (const name of names) {
      let bytes = null;
      try {
        bytes = await page.readSaved(name);
      } catch (error) {
        savedProblem = error;
      }
      levels.push({ shipped: false, name, bytes, key: bytes === null ? null : await record.key(bytes) });
    }
    return { levels, savedProblem };
  }

  // Draws the lists of the levels shown; the entry's button with the focus keeps it across the
  // new lists.
  function showLists(savedProblem) {
    const focused = document.activeElement;
    const focusedEntry = focused && focused.closest && focused.closest("#" + panel.id + " li");
    const focusedList = focusedEntry ? lists[focusedEntry.parentElement.id] : null;
    const shipped = shown.filter((level) => level.shipped);
    const saved = shown.filter((level) => !level.shipped);
    lists.ShippedLevels.replaceChildren(...shipped.map(entryElement));
    lists.SavedLevels.replaceChildren(
        ...(saved.length > 0 ? saved.map(entryElement)
                             : [none(savedProblem ? "Cannot be read now" : "None yet")]));
    if (focusedList) {
      const again = [...focusedList.children].find((item) => item.dataset.level === focusedEntry.dataset.level);
      again?.querySelector("." + focused.className)?.focus();
    }
  }

  // Lists the levels afresh, with the record as the storage has it now.
  async function render() {
    const serial = ++renders;
    if (!page.ready()) {
      lists.ShippedLevels.replaceChildren(none("The levels appear once the game has started."));
      lists.SavedLevels.replaceChildren();
      return;
    }
    let gathered;
    try {
      gathered = await gather();
    } catch (error) {
      // The level's digest needs the browser's cryptography, which a page not served securely
      // lacks.
      showProblem("The levels cannot be listed here (" + page.reason(error) + ").");
      return;
    }
    const { levels, savedProblem } = gathered;
    let kept = entries;
    let recordProblem = null;
    try {
      kept = await record.all();
    } catch (error) {
      recordProblem = error;
    }
    if (serial !== renders) return;
    shown = levels;
    entries = kept;
    showLists(savedProblem);
    if (recordProblem !== null) {
      storageProblem("Your record could not be read from this browser", recordProblem);
    } else if (savedProblem !== null) {
      showProblem("The levels saved in this browser could not be read (" +
                  page.reason(savedProblem) + ").");
    }
    showWinText();
    showWinButtons();
    panel.dataset.listed = String(serial);
  }

  // Finds the shortest win of each level that has none kept, one level at a time while the panel
  // is open and the record is not cleared meanwhile: the level just won first, then the levels
  // shown.
  async function findShortest() {
    if (searching) return;
    searching = true;
    const cleared = clears;
    try {
      for (;;) {
        if (panel.hidden || clears !== cleared) return;
        const levels = [...(lastWin === null ? [] : [lastWin]),
                        ...shown.filter((each) => each.key !== null)];
        const level = levels.find((each) => entryOf(each).shortest === null);
        if (level === undefined) return;
        const length = await shortestOf(level.bytes);
        if (length === null) return;
        await render();
      }
    } finally {
      searching = false;
    }
  }

  // The shortest win's length of a level, found by the checker and kept in the record: -1 when no
  // win exists, kNotKnown when the search stopped at its bounds before it knew (kept in this page
  // alone, so that the record never holds a guess), null when the search was stopped or failed,
  // or the record was cleared meanwhile.
  async function shortestOf(bytes) {
    const cleared = clears;
    let found;
    try {
      found = await page.shortestWin(bytes);
    } catch (error) {
      return null;
    }
    const key = await record.key(bytes);
    if (clears !== cleared) return null;
    if (!found.known) {
      shortestHere.set(key, kNotKnown);
      return kNotKnown;
    }
    const length = found.keys === null ? -1 : found.keys.length;
    const lost = found.keys === null ? null : found.lost;
    const safest = found.keys === null ? null : found.safest;
    shortestHere.set(key, { length, lost, safest });
    const kept = record.keepShortest(bytes, { length, lost, safest });
    keeping = kept.catch(() => {});
    try {
      await kept;
    } catch (error) {
      storageProblem("The shortest win was not kept in this browser", error);
    }
    return length;
  }

  // --- opening and closing ---------------------------------------------------------------------

  function showPanel(focus) {
    parts.note.textContent ||=
        "Your record (whether you have won each level, your fewest key presses and that win's " +
        "keys, over all your wins and over those no hint helped, and the shortest win's length) " +
        "stays in this browser and is sent nowhere. It keeps " +
        "at most " + number(kMostLevels) + " levels: beyond that, the level recorded longest ago " +
        "is dropped first.";
    panel.hidden = false;
    button.setAttribute("aria-expanded", "true");
    return render().then(() => {
      if (focus) panel.querySelector(".levels-open")?.focus();
      findShortest();
    });
  }

  function hidePanel() {
    panel.hidden = true;
    button.setAttribute("aria-expanded", "false");
    page.stopShortest();
  }

  async function choose(level) {
    if ((await page.open({ shipped: level.shipped, name: level.name })) === false) {
      page.status("The game takes no level now: close its box or menu first.");
      return;
    }
    hidePanel();
    if (document.activeElement && panel.contains(document.activeElement)) {
      document.activeElement.blur();
    }
  }

  // The first shipped level after the one won (from the first when it is none of them) that the
  // player has not won.
  function nextLevel() {
    const shipped = shown.filter((level) => level.shipped);
    const at = lastWin === null ? -1 : shipped.findIndex((level) => level.key === lastWin.key);
    for (let step = 1; step <= shipped.length; ++step) {
      const level = shipped[(at + step) % shipped.length];
      if (level.key !== lastWin?.key && !entryOf(level).won && !wonHere.has(level.key)) {
        return level;
      }
    }
    return null;
  }

  function showWinButtons() {
    parts.next.hidden = nextLevel() === null;
    parts.copy.hidden = lastWin === null;
  }

  // --- what the play layer tells the panel ---------------------------------------------------

  function opened() {
    lastWin = null;
    parts.winNote.hidden = true;
  }

  // How the win compares with the shortest, once the shortest is known: as short as it gets, or
  // the safest win when the shortest loses a life.
  function againstShortest(entry, keys) {
    const shortest = entry.shortest;
    if (!Number.isInteger(shortest) || shortest < 0) return ".";
    if (keys <= shortest) return ": as short as it gets.";
    if (entry.shortestLost > 0 && entry.safest !== null) {
      const safest = keys <= entry.safest ? "the safest win" : "the safest win is " +
                                                               presses(entry.safest);
      return ": " + safest + ", as the shortest (" + number(shortest) + ") " +
             losesLives(entry.shortestLost) + ".";
    }
    return "; the shortest win is " + presses(shortest) + ".";
  }

  // Every shipped level won: the record of the whole set.
  function setRecord() {
    const shipped = shown.filter((level) => level.shipped);
    if (shipped.length === 0 ||
        !shipped.every((level) => entryOf(level).won || wonHere.has(level.key))) {
      return "";
    }
    const best = shipped.reduce((sum, level) => sum + entryOf(level).best, 0);
    const unhelped = shipped.filter((level) => entryOf(level).bestUnhelped !== null).length;
    return " You have won every shipped level: " + number(shipped.length) + " levels in " +
           presses(best) + " at your best, " + number(unhelped) + " of them without a hint.";
  }

  // The words on the last win: its length, against the player's best before it and the
  // shortest win, whether a hint helped it, and after the last shipped level, the whole set.
  function showWinText() {
    if (lastWin === null) return;
    const entry = entryOf(lastWin);
    parts.winText.textContent = lastWin.text + againstShortest(entry, lastWin.keys.length) +
                                (lastWin.helped ? " A hint helped this win: your record keeps " +
                                                  "it apart from your best unhelped win." : "") +
                                setRecord();
    parts.winNote.dataset.set = String(setRecord() !== "");
  }

  async function won(win, bestBefore) {
    let bytes;
    let key;
    try {
      bytes = await page.play.openedLevel();
      key = await record.key(bytes);
    } catch (error) {
      storageProblem("Your win was not kept in this browser", error);
      return;
    }
    wonHere.add(key);
    const keys = win.keys;
    let text = "Won in " + presses(keys.length);
    if (win.livesLost > 0) text += ", losing " + lives(win.livesLost);
    if (bestBefore !== null && keys.length < bestBefore.length) {
      text += ", shorter than your best of " + number(bestBefore.length);
    }
    lastWin = { bytes, keys, key, text, helped: win.helped };
    const failure = await page.play.kept();
    if (failure !== null) storageProblem("Your win was not kept in this browser", failure);
    await showPanel(false);
    if (lastWin !== null && lastWin.key === key) parts.winNote.hidden = false;
  }

  // The status after each event: a new level or a new try closes the last win's note; a win
  // that counts opens the panel on it.
  let seen = null;
  function statusChanged(status) {
    const before = seen;
    seen = status;
    if (before === null) return;
    if (status.opened !== before.opened || (before.lastWin !== null && status.lastWin === null)) {
      opened();
    }
    // A win again after an Undo is another win, of the keys that remain.
    const newWin = status.lastWin !== null &&
                   (before.lastWin === null || before.lastWin.keys !== status.lastWin.keys);
    if (newWin && status.opened === before.opened) {
      const best = before.record.best;
      won(status.lastWin, best);
    }
  }

  // --- the controls ----------------------------------------------------------------------------

  async function clearRecord() {
    page.stopShortest();
    ++clears;
    try {
      await keeping;
      await record.clear();
      entries = new Map();
      wonHere.clear();
      shortestHere.clear();
      clearProblems();
      await render();
      page.status("Your record is cleared.");
    } catch (error) {
      storageProblem("Your record could not be cleared", error);
    }
  }

  // Keys in the panel are the panel's: none reaches the game. Escape closes it, the arrows move
  // between the levels.
  function panelKey(event) {
    // Tab, and the page's shortcuts (Undo and Redo among them), go on to the page's input,
    // which gives the game no key of the panel's.
    if (event.key === "Tab" || event.ctrlKey || event.metaKey) return;
    event.stopPropagation();
    if (event.key === "Escape") {
      event.preventDefault();
      hidePanel();
      button.focus();
      return;
    }
    const openers = [...panel.querySelectorAll(".levels-open")];
    const at = openers.indexOf(document.activeElement);
    if (at < 0 || !["ArrowDown", "ArrowUp", "Home", "End"].includes(event.key)) return;
    event.preventDefault();
    const to = { ArrowDown: Math.min(at + 1, openers.length - 1), ArrowUp: Math.max(at - 1, 0),
                 Home: 0, End: openers.length - 1 }[event.key];
    openers[to].focus();
  }

  function connect() {
    button.setAttribute("aria-controls", panel.id);
    button.setAttribute("aria-expanded", "false");
    button.addEventListener("click", () => {
      if (panel.hidden) {
        showPanel(true);
      } else {
        hidePanel();
      }
    });
    parts.close.addEventListener("click", () => {
      hidePanel();
      button.focus();
    });
    parts.next.addEventListener("click", () => {
      const next = nextLevel();
      if (next !== null) choose(next);
    });
    parts.copy.addEventListener("click", () => {
      if (lastWin !== null) page.copyWinLink(lastWin.bytes, lastWin.keys);
    });
    parts.clear.addEventListener("click", clearRecord);
    panel.addEventListener("keydown", panelKey);
  }

  page = given;
  ({ button, panel, record } = given);
  makeParts();
  connect();
  given.play.subscribe(statusChanged);
}
