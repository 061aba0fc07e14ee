// Measures the page (not a test): the site's size, the time from opening the page to its first
// picture, and a turn with 750 live guns in Chromium against the native runner, side by side in
// one run. usage: scripts/web measure NATIVE_RELEASE_RUNNER [TURNS]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateRawSync } from "node:zlib";

import { openBrowser, root, settle, site, startAs } from "../tests/web/support.mjs";

const native = process.argv[2];
const turns = Number(process.argv[3] ?? 400);

// 750 guns of size 1 facing up on rows 1..19 and the ship on row 30: every turn is a full turn
// over 750 live guns, and the ship never dies, so no box interrupts the turns.
function safeLevel() {
  const lines = [20, 30, 1, 3, 4, 1, 32];
  let placed = 0;
  for (let y = 1; y <= 19 && placed < 750; ++y) {
    for (let x = 1; x <= 40 && placed < 750; ++x, ++placed) lines.push(x, y, 1, 4, 1);
  }
  return lines.map((value) => `${value}\r\n`).join("");
}

const sizes = {};
for (const name of ["tovalen.wasm", "tovalen.js", "index.html", "style.css", "page.js"]) {
  sizes[name] = statSync(join(site, name)).size;
}
console.log("site:", sizes, "total", Object.values(sizes).reduce((a, b) => a + b, 0), "bytes");

const work = mkdtempSync(join(tmpdir(), "tovalen-measure-"));
const level = join(work, "safe.txt");
writeFileSync(level, safeLevel());
execFileSync("cp", ["-R", join(root, "Images"), work]);
const keys = Array.from({ length: turns }, (_, i) => `key ${i % 2 === 0 ? 37 : 39}`);
const script = (n) => ["seed 1", "answer 1", "show", `choose ${level}`, "menu Load1",
                       ...keys.slice(0, n), ""].join("\n");
function nativeSeconds(n) {
  const start = process.hrtime.bigint();
  const out = execFileSync(native, [], { cwd: work, input: script(n) }).toString();
  if (/^message /m.test(out.split("\n").slice(2).join("\n"))) throw new Error("a box interrupted the turns");
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const browser = await openBrowser();
try {
  // First picture: from the start of navigation, with the start-up boxes answered by OK as
  // soon as each is shown (by a script in the page, so no round trip to this process counts).
  const page = await browser.context.newPage();
  await page.addInitScript(() => {
    new MutationObserver(() => {
      const ok = document.querySelector("dialog[open] button[data-name=OK]");
      if (ok && document.body.dataset.firstPicture === undefined) ok.click();
    }).observe(document, { childList: true, subtree: true, attributes: true });
  });
  await page.goto(browser.address + "?seed=1");
  await page.waitForFunction(() => document.body.dataset.ready === "true");
  const first = await page.evaluate(() => Number(document.body.dataset.firstPicture));
  const ready = await page.evaluate(() => {
    const entry = performance.getEntriesByType("navigation")[0];
    return Math.round(entry.domContentLoadedEventEnd);
  });
  console.log(`first picture ${first} ms after navigation start (page parsed at ${ready} ms)`);

  await page.close();
  const link = `?seed=2#level=${deflateRawSync(Buffer.from(safeLevel())).toString("base64url")}`;
  const turnPage = await browser.page(link);
  await startAs(turnPage, 1);
  await settle(turnPage);
  // Turns in the page, each from the key event to the picture on the canvas, one after another.
  const browserMs = await turnPage.evaluate(async (count) => {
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
    for (let i = 0; i < count; ++i) {
      window.dispatchEvent(new KeyboardEvent("keydown", { code: i % 2 === 0 ? "ArrowLeft" : "ArrowRight" }));
      await idle();
    }
    return performance.now() - start;
  }, turns);
  if ((await turnPage.locator("dialog[open]").count()) > 0) throw new Error("a box interrupted the turns");
  const base = nativeSeconds(0);
  const full = nativeSeconds(turns);
  const nativeMs = ((full - base) * 1000);
  console.log(`750-gun turn: Chromium ${(browserMs / turns).toFixed(3)} ms, native ${(nativeMs / turns).toFixed(3)} ms, ratio ${(browserMs / nativeMs).toFixed(2)}`);
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
