// Measures the play layer in the page (not a test), side by side with an earlier build's site
// when one is given: a turn after 2,000 keys, Undo and Redo at every depth of those 2,000 keys,
// on the 750-gun level and on a shipped level; the first hint on every shipped level, beside the
// earlier site's check of it; and the page's memory over 1,000 keys with 100 Undos and 20
// hints, which must not grow (the run fails if it does).
// usage: scripts/web measure-play [EARLIER_SITE]
// It ends with one line a figure:
//   ratio undo-worst/16ms VALUE            (the slowest Undo or Redo at any depth, over 16 ms)
//   ratio turn/earlier-site VALUE          (a turn after 2,000 keys, 750 guns; with EARLIER_SITE)
//   ratio first-hint-worst/500ms VALUE     (the slowest first hint of a shipped level)
//   ratio memory-after/memory-before VALUE
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { levelLink } from "../tests/web/checker-support.mjs";
import { openBrowser, root, settle, shippedLevelNames, startAs } from "../tests/web/support.mjs";
import { memoryOf, openTurnPage, playTurns } from "./web-turns.mjs";

const earlierSite = process.argv[2];
const kKeys = 2000;
const ratios = [];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const worst = (values) => Math.max(...values);

// Presses Undo or Redo count times, each timed from the press until the session's status says
// the try has moved and the game is idle again (the world put back and drawn); the
// milliseconds of each.
function pressTimed(page, id, count) {
  return page.evaluate(async ({ buttonId, times }) => {
    const main = await import(document.querySelector('script[src^="main."]').src);
    const button = document.getElementById(buttonId);
    // Settles once the status has moved from keys and the game is idle: watched on the body's
    // data-busy and on the header's counter, which the status rewrites.
    const moved = (keys) => new Promise((done) => {
      const test = () => main.playStatus().keys !== keys && document.body.dataset.busy === "false";
      const watch = new MutationObserver(() => {
        if (test()) {
          watch.disconnect();
          done();
        }
      });
      watch.observe(document.body, { attributes: true, attributeFilter: ["data-busy"],
                                     subtree: true, childList: true, characterData: true });
    });
    const took = [];
    for (let i = 0; i < times; ++i) {
      const keys = main.playStatus().keys;
      const start = performance.now();
      const done = moved(keys);
      button.click();
      await done;
      took.push(performance.now() - start);
    }
    return took;
  }, { buttonId: id, times: count });
}

// A page of its own in the browser's context, opened at query and started in the game version.
let opened = 0;
async function startedPage(browser, query) {
  const page = await browser.context.newPage();
  await page.goto(`${browser.address}${query.replace("?", `?page=${++opened}&`)}`);
  await startAs(page, 1);
  await settle(page);
  return page;
}

const status = (page) => page.evaluate(async () =>
  (await import(document.querySelector('script[src^="main."]').src)).playStatus());

// Undo and Redo through every depth of the try, from its end to the level as opened and back.
async function undoRedo(page, what) {
  const keys = (await status(page)).keys;
  const undos = await pressTimed(page, "Undo", keys);
  if ((await status(page)).keys !== 0) throw new Error(`${what}: Undo did not reach the start`);
  const redos = await pressTimed(page, "Redo", keys);
  if ((await status(page)).keys !== keys) throw new Error(`${what}: Redo did not come back`);
  const all = [...undos, ...redos];
  console.log(`${what}: Undo median ${median(undos).toFixed(2)} ms, worst ${worst(undos).toFixed(2)} ms; ` +
              `Redo median ${median(redos).toFixed(2)} ms, worst ${worst(redos).toFixed(2)} ms`);
  return worst(all);
}

// The first hint of a level from its link, in a page just opened: from the press until the
// hint's first step is shown.
async function firstHint(browser, bytes) {
  const page = await startedPage(browser, `?seed=3${levelLink(bytes)}`);
  const took = await page.evaluate(async () => {
    const main = await import(document.querySelector('script[src^="main."]').src);
    const start = performance.now();
    document.getElementById("Hint").click();
    for (;;) {
      const step = main.playStatus()?.hint.step;
      if (step !== undefined && step !== "none" && step !== "searching") {
        return { ms: performance.now() - start, step };
      }
      await new Promise((done) => setTimeout(done, 1));
    }
  });
  await page.close();
  return took;
}

// The earlier site's check of a level from its link, in a page just opened: from the press
// until its report is shown.
async function earlierCheck(browser, bytes) {
  const page = await startedPage(browser, `?seed=3${levelLink(bytes)}`);
  const took = await page.evaluate(async () => {
    const start = performance.now();
    document.getElementById("CheckLevel").click();
    while (document.body.dataset.check !== "done") {
      await new Promise((done) => setTimeout(done, 1));
    }
    return performance.now() - start;
  });
  await page.close();
  return took;
}

const browser = await openBrowser();
const earlier = earlierSite === undefined ? null : await openBrowser(undefined, earlierSite);
try {
  // 750 guns: 2,000 keys, then the turn's time and every Undo and Redo.
  const page = await openTurnPage(browser);
  await playTurns(page, kKeys);
  const turn = await playTurns(page, 200) / 200;
  console.log(`750 guns, a turn after ${kKeys + 200} keys: ${turn.toFixed(3)} ms`);
  let undoWorst = await undoRedo(page, `750 guns, ${kKeys + 200} keys`);
  if (earlier !== null) {
    const earlierPage = await openTurnPage(earlier);
    await playTurns(earlierPage, kKeys);
    const earlierTurn = await playTurns(earlierPage, 200) / 200;
    console.log(`the earlier site, 750 guns, a turn after ${kKeys + 200} keys: ${earlierTurn.toFixed(3)} ms`);
    ratios.push(`ratio turn/earlier-site ${(turn / earlierTurn).toFixed(2)}`);
  }

  // A shipped level: the first one's ship steps left and right clear of every gun's fire.
  const names = shippedLevelNames();
  const shippedBytes = (name) => readFileSync(join(root, "Levels", name));
  const shipped = await startedPage(browser, `?seed=3${levelLink(shippedBytes(names[0]))}`);
  await playTurns(shipped, kKeys);
  undoWorst = Math.max(undoWorst, await undoRedo(shipped, `${names[0]}, ${kKeys} keys`));
  ratios.push(`ratio undo-worst/16ms ${(undoWorst / 16).toFixed(2)}`);

  // The first hint of every shipped level.
  const hints = [];
  for (const name of names) {
    const { ms, step } = await firstHint(browser, shippedBytes(name));
    const before = earlier === null ? null : await earlierCheck(earlier, shippedBytes(name));
    hints.push(ms);
    console.log(`${name}: first hint ${ms.toFixed(0)} ms (${step})` +
                (before === null ? "" : `; the earlier site's check ${before.toFixed(0)} ms`));
  }
  ratios.push(`ratio first-hint-worst/500ms ${(worst(hints) / 500).toFixed(2)}`);

  // Memory: 1,000 keys on the 750-gun level, with 100 Undos and 20 hints among them, must leave
  // the page's memory as it was after the same once before (the first round fills what the
  // page keeps for good: compiled code, the warm checker's worker).
  const round = async () => {
    for (let part = 0; part < 20; ++part) {
      await playTurns(page, 50);
      await pressTimed(page, "Undo", 5);
      await page.locator("#Hint").click();
      await page.waitForFunction(async () => {
        const step = (await import(document.querySelector('script[src^="main."]').src)).playStatus()?.hint.step;
        return step !== "searching";
      });
    }
  };
  await round();
  const before = await memoryOf(page);
  await round();
  const after = await memoryOf(page);
  const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MB`;
  console.log(`page memory, JavaScript heap in use after a collection and the game's WebAssembly memory: before ${mb(before.js)} + ${mb(before.game)}, after 1,000 keys, 100 Undos, 20 hints ${mb(after.js)} + ${mb(after.game)}`);
  ratios.push(`ratio memory-after/memory-before ${((after.js + after.game) / (before.js + before.game)).toFixed(2)}`);
  if (after.game > before.game || after.js > before.js + 1048576) {
    throw new Error("the page's memory grew over the keys, Undos and hints");
  }
} finally {
  await browser.close();
  if (earlier !== null) await earlier.close();
}
for (const line of ratios) console.log(line);
