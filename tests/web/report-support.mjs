// What the tests of the check panel, the hints and the path layer share: a site of the build's
// page whose main.js is report-page.js (the game, the panel, the hints and the path layer, with a
// stand-in for the play layer that the test drives), the play layer's statuses as the session
// pushes them, and what the page shows of them.
import { cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { pageFiles, root } from "./support.mjs";

// The build's page with the stand-in's main.js; remove() deletes it.
export function fixtureSite() {
  const folder = mkdtempSync(join(tmpdir(), "tovalen-report-"));
  cpSync(pageFiles, folder, { recursive: true });
  cpSync(join(dirname(fileURLToPath(import.meta.url)), "report-page.js"), join(folder, "main.js"));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

export const shipped = (name) => readFileSync(join(root, "Levels", name));

// Where a level file puts the ship: its cell and facing (the file's first values are the ship's
// column, row, gun, lives and facing).
export function shipOf(bytes) {
  const [x, y, , , dir] = bytes.toString().split(/\r?\n/).map(Number);
  return [x, y, dir];
}

// The facings by their arrows' link letters (world::Right..Top), and the move of each.
const kFacing = { R: 1, D: 2, L: 3, U: 4 };
const kMove = { R: [1, 0], D: [0, 1], L: [-1, 0], U: [0, -1] };

// The path of keys from a ship's [x, y, dir] on an open field: an arrow moves the ship a cell
// its way and turns it there, any other key leaves it where it is. Enough for a level whose
// win goes straight through open cells, as 01-first-shot's does.
export function pathOf(start, keys) {
  const path = [start];
  for (const key of keys) {
    const [x, y, dir] = path.at(-1);
    const [dx, dy] = kMove[key] ?? [0, 0];
    path.push([x + dx, y + dy, kFacing[key] ?? dir]);
  }
  return path;
}

// 01-first-shot's win: six cells up, the zones toggled, ten more up to the finish.
export const kFirstShotWin = "UUUUUUCUUUUUUUUUU";

// A status as web/play.js hands it, in the game version with nothing under way; parts replace
// its own (check and hint whole).
export function status(parts = {}) {
  return {
    mode: "playing", opened: 1, keys: 0, undoDepth: 0, redoDepth: 0, counts: true,
    helped: false, over: false, won: false,
    can: { undo: false, redo: false, restart: true, hint: true, check: true, watch: false },
    lastWin: null, record: { best: null, bestUnhelped: null },
    hint: { step: "none", keysToWin: 0, lastWinnableAt: 0, undosToThere: 0, nextKey: null,
            keys: "", path: [] },
    check: { state: "none", states: 0, fromHere: false, levelName: "", result: verdicts(),
             shortestPath: [], safestPath: [] },
    replay: null,
    ...parts,
  };
}

// The checker's verdicts, as the session hands them on.
export function verdicts(parts = {}) {
  return { verdict: "notKnown", shortestKnown: false, shortest: null, safest: null,
           problems: [], lines: [], ...parts };
}

// A finished check of the level named, with its verdicts and its paths.
export function doneCheck(levelName, result, { fromHere = false, shortestPath = [],
                                                safestPath = [] } = {}) {
  return { state: "done", states: 0, fromHere, levelName, result, shortestPath, safestPath };
}

// A hint at a step.
export function hint(parts) {
  return { step: "none", keysToWin: 0, lastWinnableAt: 0, undosToThere: 0, nextKey: null,
           keys: "", path: [], ...parts };
}

// In the page: what the path layer draws, by drawing ("report", "hint"), and where on the page
// the layer and the picture are. Each path is its points in the picture's pixels; each cell
// the centre of a problem's square on the page.
export function layerDrawn() {
  const layer = document.getElementById("PathLayer");
  const picture = document.getElementById("M").getBoundingClientRect();
  const shown = layer.getBoundingClientRect();
  const drawings = {};
  for (const group of layer.querySelectorAll("g[data-drawing]")) {
    drawings[group.dataset.drawing] = {
      paths: [...group.querySelectorAll("polyline")].map((line) => ({
        kind: line.getAttribute("class"), points: line.getAttribute("points"),
      })),
      cells: [...group.querySelectorAll("rect.problem")].map((rect) => {
        const box = rect.getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];
      }),
      next: [...group.querySelectorAll(".next")].map((mark) => {
        const box = mark.querySelector("line, circle").getBoundingClientRect();
        return { name: mark.querySelector("text").textContent,
                 centre: [box.left + box.width / 2, box.top + box.height / 2] };
      }),
    };
  }
  return {
    visible: getComputedStyle(layer).display !== "none",
    layer: [shown.left, shown.top, shown.width, shown.height],
    picture: [picture.left, picture.top, picture.width, picture.height],
    drawings,
  };
}
