// The check panel: the row under the page's header ("Check this level", Restart, "Copy a link to
// this win", Report) and the report it opens, a panel over the page that the player closes and
// opens again with Report. It only shows what the play layer pushes (web/play.js's status: the
// check, the last win, the replay) and hands the player's presses to the layer's verbs; it keeps
// no try and no rule of its own.
//
// The report: a headline a player can read ("Winnable: shortest win 47 keys, no life lost"), the
// problems the checker found, each marked on the field (web/overlay.js), the command-line tool's
// lines as they are behind "Details", and Watch and "Watch the safest" for the wins it found,
// whose paths the path layer draws while the report is open. A report belongs to the level it
// was asked on: once a new level is opened the report closes, and nothing of it (Watch, the
// win's link, its paths) acts on the new level.
//
// The body's data-check tells where the check shown is ("running", "done", "failed",
// "cancelled"; none while there is none; the tests wait on it); nothing of the page reads it.
import { kMostLinkKeys } from "./links.js";

const number = (value) => value.toLocaleString("en-US");
const keys = (count) => number(count) + (count === 1 ? " key" : " keys");
const lives = (count) => (count === 1 ? "a life" : number(count) + " lives");
const lost = (count) => (count === 0 ? "no life lost" : "loses " + lives(count));

// The report's headline, from the checker's verdicts on the level checked; fromHere when it
// checked the try as it stands rather than the level as opened.
function headline(result, fromHere) {
  const here = fromHere ? " from here" : "";
  const { shortest, safest } = result;
  switch (result.verdict) {
    case "winnable": {
      if (shortest === null) return "Winnable" + here;
      if (safest !== null && safest.livesLost < shortest.livesLost) {
        const own = safest.livesLost === 0 ? "" : " (" + lost(safest.livesLost) + ")";
        return "Safest win" + here + " " + keys(safest.keys.length) + own + ", the shortest (" +
               number(shortest.keys.length) + ") loses " + lives(shortest.livesLost);
      }
      const win = result.shortestKnown ? "shortest win " + keys(shortest.keys.length)
                                       : "a win of " + keys(shortest.keys.length) +
                                         " (the search stopped before it knew of a shorter one)";
      return "Winnable" + here + ": " + win + ", " + lost(shortest.livesLost);
    }
    case "notWinnable":
      return "Not winnable" + here;
    case "notKnown":
      return "Too large to check here: the search reached the page's memory before it knew";
    case "badFile":
      return "The level could not be read for the check";
    default:
      return "The check stopped: the browser may not have the memory for this search";
  }
}

// The check's word while it is not done: searching, cancelled, or a link's win.
function progress(check) {
  switch (check.state) {
    case "searching":
      return check.states > 0 ? "Checking\u2026 " + number(check.states) + " states searched."
                              : "Checking\u2026";
    case "cancelled":
      return "The check was cancelled.";
    case "linked": {
      const count = check.result.shortest === null ? 0 : check.result.shortest.keys.length;
      return "This link holds a win of " + number(count) +
             (count === 1 ? " key press" : " key presses") + ": Watch plays it.";
    }
    default:
      return "";
  }
}

// The panel, given by main.js: its controls by name (check, restart, copyWin, showReport,
// closeReport, cancel, watch, watchSafest), the report's panel (the replay's controls in it are
// web/replay.js's) with its headline (checkStatus) and the checker's lines (report), the play
// layer (web/play.js: subscribe, check(), cancelCheck(), restart(), watchFound(safest), and
// openedLevel() and foundLevel(), the promised bytes of the level as opened and of the level the
// check or link found its wins on), the links (web/links.js) and the path layer
// (web/overlay.js). The report's other parts are found in its panel: what was checked
// (#CheckWhat), the problems (#CheckProblems) and Details (#CheckDetails).
export function createCheckPanel({ controls, panel, checkStatus, report, play, links, overlay }) {
  const title = checkStatus;
  const what = panel.querySelector("#CheckWhat");
  const problems = panel.querySelector("#CheckProblems");
  const details = panel.querySelector("#CheckDetails");

  // The last status pushed, and the level (status.opened) the check shown belongs to: the one
  // it was asked on (searching) or that its link opened (linked). A check of another level is
  // never shown.
  let status = null;
  let checkOpened = null;
  let lastState = "none";
  // What the report shows now, so that a status that changes nothing of it leaves it as it is
  // (an open Details stays open).
  let shownReport = null;

  // The check of the level as it stands, or null when there is none or it is an old level's.
  const currentCheck = () =>
    status !== null && status.check.state !== "none" && checkOpened === status.opened
      ? status.check : null;

  // The win the win's link shares: the try's own win, else the check's or the link's shortest
  // win; {keys, bytes} as the link takes them, or null.
  function winToShare() {
    if (status === null) return null;
    if (status.lastWin !== null) {
      return { keys: status.lastWin.keys, bytes: () => play.openedLevel() };
    }
    const check = currentCheck();
    const found = check !== null && ["done", "linked"].includes(check.state)
      ? check.result.shortest : null;
    return found === null ? null : { keys: found.keys, bytes: () => play.foundLevel() };
  }

  function showPanel(shown) {
    panel.hidden = !shown;
    controls.showReport.disabled = shown || currentCheck() === null;
    controls.showReport.setAttribute("aria-expanded", String(shown));
    drawReport();
  }

  function renderReport(check) {
    const done = check !== null && check.state === "done";
    const result = done ? check.result : null;
    const key = check === null ? "" : JSON.stringify([checkOpened, check.state, check.result,
                                                      check.fromHere, check.levelName]);
    title.textContent = check === null ? "" : done ? headline(result, check.fromHere)
                                                    : progress(check);
    if (key === shownReport) return;
    shownReport = key;
    what.textContent = check === null || check.levelName === "" ? ""
      : check.levelName + (check.fromHere ? ", from your try as it stands" : ", as opened");
    problems.replaceChildren(...(result?.problems ?? []).map((problem) => {
      const item = document.createElement("li");
      item.textContent = problem.cell === null ? problem.text
        : problem.text + " (" + problem.cell[0] + ", " + problem.cell[1] + ")";
      return item;
    }));
    const lines = result?.lines ?? [];
    report.textContent = lines.join("\n");
    details.hidden = lines.length === 0;
    details.open = false;
  }

  // The check's paths and its problems' cells on the field, while its report is open (closed, it
  // leaves the field to the player and the hints).
  function drawReport() {
    const check = currentCheck();
    if (check === null || panel.hidden || !["done", "linked"].includes(check.state)) {
      overlay.set("report", null);
      return;
    }
    const paths = [];
    const kind = check.state === "linked" ? "link" : "shortest";
    if (check.result.safest !== null && check.safestPath.length > 0) {
      paths.push({ steps: check.safestPath, kind: "safest" });
    }
    if (check.result.shortest !== null && check.shortestPath.length > 0) {
      paths.push({ steps: check.shortestPath, kind });
    }
    const cells = check.result.problems.filter((problem) => problem.cell !== null)
        .map((problem) => problem.cell);
    overlay.set("report", { paths, cells, next: null });
  }

  function render(next) {
    const openedChanged = status !== null && next.opened !== status.opened;
    const state = next.check.state;
    status = next;
    // A check belongs to the level it was asked on, a link's win to the level the link opened;
    // a check that comes with a new level and is neither is the old level's.
    if (state === "none") {
      checkOpened = null;
    } else if (openedChanged ? ["searching", "linked"].includes(state) : state !== lastState) {
      checkOpened = next.opened;
      showPanel(true);
    }
    lastState = state;
    const check = currentCheck();
    if (check === null && !panel.hidden && next.replay === null) showPanel(false);
    // A replay of the found win shows its controls in the panel, even once a new try came.
    if (next.replay !== null) showPanel(true);
    if (check === null) {
      delete document.body.dataset.check;
    } else {
      document.body.dataset.check = { searching: "running", cancelled: "cancelled",
                                      linked: "done", done: check.result.verdict === "failed"
                                        ? "failed" : "done" }[check.state];
    }
    renderReport(check);
    drawReport();

    const found = check !== null && ["done", "linked"].includes(check.state) ? check.result : null;
    const watching = next.replay !== null;
    controls.check.disabled = !next.can.check;
    controls.restart.disabled = !next.can.restart;
    controls.cancel.hidden = check === null || check.state !== "searching";
    controls.watch.hidden = watching || found === null || found.shortest === null;
    controls.watchSafest.hidden = watching || found === null || found.safest === null;
    controls.watch.disabled = controls.watchSafest.disabled = !next.can.watch;
    const win = winToShare();
    controls.copyWin.disabled = watching || win === null || win.keys.length > kMostLinkKeys;
    controls.showReport.disabled = !panel.hidden || check === null;
  }

  // Watch acts only on the check of the level as it stands.
  const watch = (safest) => {
    if (currentCheck() !== null) play.watchFound(safest);
  };
  const handlers = {
    check: () => play.check(),
    cancel: () => play.cancelCheck(),
    restart: () => play.restart(),
    watch: () => watch(false),
    watchSafest: () => watch(true),
    // Within the press, as showLink must be; of the win as the status says now.
    copyWin() {
      const win = winToShare();
      if (win === null) return;
      links.showLink(win.bytes().then((bytes) => bytes && links.levelLink(bytes, win.keys)));
    },
    showReport: () => showPanel(true),
    closeReport: () => showPanel(false),
  };
  // A button gives the focus back once pressed, so that the player's keys go to the game.
  for (const [name, handler] of Object.entries(handlers)) {
    controls[name].addEventListener("click", () => {
      controls[name].blur();
      handler();
    });
  }
  play.subscribe(render);
  return { showPanel };
}
