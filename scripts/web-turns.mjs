// What the page's measuring scripts share about turns: the level every turn of theirs is played
// on, a page opened on it, and turns played in the page one after another.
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
