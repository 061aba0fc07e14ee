// The check panel, the level designer's loop under the page's header: "Check this level" asks
// the play layer for the player's check (play.js) and shows the report it gives in a panel over
// the page, which the player closes and opens again with "Report"; "Watch" replays the win it
// found, "Restart" puts back the level as opened, and "Copy a link to this win" shares the
// level with the keys of the try's win or the found one. The panel renders the session's status
// and keeps no try of its own.
// The body's data-check tells where a check is (the tests wait on it); nothing of the page
// reads it.

const number = (value) => value.toLocaleString("en-US");

// controls: the panel's buttons by name; panel, checkStatus and report its elements; play the
// page's side of the session (web/play.js); links the level links (web/links.js).
export function createCheckPanel({ controls, panel, checkStatus, report, play, links }) {
  let status = null;

  function showPanel(shown) {
    panel.hidden = !shown;
    render();
  }

  // The words above the report, from the check's state.
  function stateText(check) {
    switch (check.state) {
      case "searching":
        return "Checking\u2026" + (check.states > 0 ? " " + number(check.states) +
                                      " states searched." : "");
      case "cancelled":
        return "The check was cancelled.";
      case "linked": {
        const keys = check.result.shortest?.keys.length ?? 0;
        return "This link holds a win of " + number(keys) +
            (keys === 1 ? " key press" : " key presses") + ": Watch plays it.";
      }
      case "done":
        return check.result.verdict === "failed"
          ? "The check stopped: " + check.result.lines.join(" ") +
            ". The browser may not have the memory for this search."
          : "The checker's report on " + check.levelName + (check.fromHere ? ", from here" : "") +
            ":";
      default:
        return "";
    }
  }

  function render() {
    const ready = status !== null && status.mode !== "starting" && status.mode !== "ended";
    const check = status?.check ?? { state: "none", result: { lines: [] } };
    const watching = status?.mode === "watching";
    document.body.dataset.check = { searching: "running", done: check.result.verdict === "failed"
      ? "failed" : "done", cancelled: "cancelled", linked: "done" }[check.state] ?? "";
    if (document.body.dataset.check === "") delete document.body.dataset.check;
    checkStatus.textContent = stateText(check);
    report.textContent = check.state === "done" && check.result.verdict !== "failed"
      ? check.result.lines.join("\n") : "";
    controls.check.disabled = !ready || !status.can.check;
    controls.restart.disabled = !ready || !status.can.restart;
    controls.copyWin.disabled = !ready || watching || winToShare() === null;
    controls.cancel.hidden = check.state !== "searching";
    controls.showReport.disabled = !panel.hidden || checkStatus.textContent === "";
    controls.showReport.setAttribute("aria-expanded", String(!panel.hidden));
    const found = check.state === "done" || check.state === "linked";
    controls.watch.hidden = !found || check.result.shortest === null;
    controls.watch.disabled = !ready || !status.can.watch;
    controls.watchSafest.hidden = !found || check.result.safest === null;
    controls.watchSafest.disabled = !ready || !status.can.watch;
  }

  // The win the header's "Copy a link to this win" shares: the try's own win, else the found
  // one of this level's check or link: {found, keys}, found whether its level is the found
  // level rather than the level as opened.
  function winToShare() {
    if (status === null) return null;
    if (status.lastWin !== null) return { found: false, keys: status.lastWin.keys };
    const check = status.check;
    if ((check.state === "done" || check.state === "linked") && check.result.shortest !== null) {
      return { found: true, keys: check.result.shortest.keys };
    }
    return null;
  }

  function copyWin() {
    const win = winToShare();
    if (win === null) return;
    // Within the press, as showLink must be.
    links.showLink((win.found ? play.foundLevel() : play.openedLevel())
      .then((bytes) => links.levelLink(bytes, win.keys)));
  }

  let shownOpened = null;
  play.subscribe((now) => {
    const before = status;
    status = now;
    // A new level closes the old report.
    if (shownOpened !== null && now.opened !== shownOpened) panel.hidden = true;
    shownOpened = now.opened;
    if (before !== null && before.check.state !== now.check.state &&
        (now.check.state === "searching" || now.check.state === "linked")) {
      panel.hidden = false;
    }
    render();
  });

  const handlers = {
    check: play.check, cancel: play.cancelCheck, restart: play.restart, copyWin,
    watch: () => play.watchFound(false),
    watchSafest: () => play.watchFound(true),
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
  render();
  return { showPanel };
}
