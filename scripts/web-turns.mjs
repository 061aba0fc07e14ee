// What the page's measuring scripts share about turns: the level every turn of theirs is played
// on, a page opened on it, turns played in the page one after another, and the page's memory.
import { deflateRawSync } from "node:zlib";

import { settle, startAs } from "../tests/web/support.mjs";

// 750 guns of size 1 facing up on rows 1..19 and the ship on row 30: every turn is a full turn
// over 750 live guns, and the ship never dies, so no box interrupts the turns.
export function safeLevel() {
  const lines = [20, 30, 1, 3, 4, 1, 32];
  let placed = 0;
  for (let y = 1; y <= 19 && placed < 750; ++y) {
    for (let x = 1; x <= 40 && placed < 750; ++x, ++placed) lines.push(x, y, 1, 4, 1);
  }
  return lines.map((value) => `${value}\r\n`).join("");
}

// The page's address part for safeLevel().
export const safeLevelHash = () =>
  `#level=${deflateRawSync(Buffer.from(safeLevel())).toString("base64url")}`;

// A page of browser (tests/web/support.mjs's openBrowser) with the game started on safeLevel(),
// idle.
export async function openTurnPage(browser) {
  const page = await browser.page(`?seed=2${safeLevelHash()}`);
  await startAs(page, 1);
  await settle(page);
  return page;
}

// Turns in the page, each from the key event to the picture on the canvas, one after another,
// Left and Right in turn; the milliseconds they took.
export async function playTurns(page, count) {
  return page.evaluate(async (turnCount) => {
    const idle = () => new Promise((done) => {
      if (document.body.dataset.busy === "false") return done();
      const watch = new MutationObserver(() => {
        if (document.body.dataset.busy === "false") {
          watch.disconnect();
          done();
        }
      });
      watch.observe(document.body, { attributes: true, attributeFilter: ["data-busy"] });
    });
    const start = performance.now();
    for (let i = 0; i < turnCount; ++i) {
      window.dispatchEvent(new KeyboardEvent("keydown", { code: i % 2 === 0 ? "ArrowLeft" : "ArrowRight" }));
      await idle();
    }
    return performance.now() - start;
  }, count);
}

// The page's memory now, in bytes: the JavaScript heap in use after a full collection and the
// heap's size (what it holds for the page, its peak so far), and the game's WebAssembly memory,
// which only grows, so that it is its peak as well; and how many checker workers are running.
export async function memoryOf(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send("HeapProfiler.collectGarbage");
    const heap = await cdp.send("Runtime.getHeapUsage");
    const game = await page.evaluate(async () => (await import(document.querySelector('script[src^="main."]').src)).gameMemory());
    return { js: heap.usedSize, jsHeap: heap.totalSize, game, workers: page.workers().length };
  } finally {
    await cdp.detach();
  }
}
