// Measures the level checker in the page (not a test): each shipped level checked in Chromium's
// Web Worker and by the native tovalen-check, side by side in one run, taking turns: the lowest
// time of each from the click to the report (the worker already started) and from the
// program's start to its end, the search time both report, the states, and the worker module's
// size against the site's.
// usage: node scripts/web-measure-checker.mjs NATIVE_RELEASE_CHECKER [ROUNDS]
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, resolve } from "node:path";

import { checkInPage, checkNatively, openLevel, searchSeconds } from "../tests/web/checker-support.mjs";
import { openBrowser, root, site, siteName } from "../tests/web/support.mjs";

const native = resolve(process.argv[2]);
const rounds = Number(process.argv[3] ?? 5);

function folderSize(folder) {
  let total = 0;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    total += entry.isDirectory() ? folderSize(path) : statSync(path).size;
  }
  return total;
}

const worker = ["tovalen-check.js", "tovalen-check.wasm", "checker-worker.js"]
    .reduce((sum, name) => sum + statSync(join(site, siteName(name))).size, 0);
console.log(`worker module: ${worker} bytes; site: ${folderSize(site)} bytes`);

const browser = await openBrowser();
try {
  console.log("| Level | States (page) | States (native) | Page | Native | Ratio | Search (page) | Search (native) |");
  console.log("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |");
  for (const name of readdirSync(join(root, "Levels")).filter((n) => n.endsWith(".txt")).sort()) {
    const bytes = readFileSync(join(root, "Levels", name));
    const page = await openLevel(browser, bytes);
    let inPage = Infinity;
    let natively = Infinity;
    let searchInPage = Infinity;
    let searchNatively = Infinity;
    let states = [];
    for (let round = 0; round < rounds; ++round) {
      const web = await checkInPage(page, 120000);
      const own = checkNatively(bytes, native);
      inPage = Math.min(inPage, web.ms);
      natively = Math.min(natively, own.ms);
      searchInPage = Math.min(searchInPage, searchSeconds(web.lines));
      searchNatively = Math.min(searchNatively, searchSeconds(own.lines));
      states = [web.lines.at(-1), own.lines.at(-1)].map((line) => /searched ([0-9]+)/.exec(line)[1]);
    }
    console.log(`| ${name} | ${states[0]} | ${states[1]} | ${inPage.toFixed(0)} ms | ` +
                `${natively.toFixed(0)} ms | ${(inPage / natively).toFixed(1)}x | ` +
                `${searchInPage.toFixed(2)} s | ${searchNatively.toFixed(2)} s |`);
  }
} finally {
  await browser.close();
}
