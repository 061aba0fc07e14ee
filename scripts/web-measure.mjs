// Measures the page (not a test): the site's size, the time from opening the page to its first
// picture, and a turn with 750 live guns in Chromium against the native runner, side by side in
// one run. usage: scripts/web measure NATIVE_RELEASE_RUNNER [TURNS [EARLIER_SITE]]
// With EARLIER_SITE (another build's site folder) the cold loads alternate between it and this
// site, so that both first-picture figures come from the same run.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateRawSync } from "node:zlib";

import { serve } from "../web/serve.mjs";
import { chromium, kChromiumFlags, openBrowser, root, settle, site, startAs } from "../tests/web/support.mjs";

const native = process.argv[2];
const turns = Number(process.argv[3] ?? 400);
const earlierSite = process.argv[4];
const kColdLoads = 5;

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
// The page's own modules are every script of the site but the checker's and the service worker's.
const pageModules = readdirSync(site).filter((name) => name.endsWith(".js") &&
    !["tovalen.js", "tovalen-check.js", "checker-worker.js", "sw.js"].includes(name));
for (const name of ["tovalen.wasm", "tovalen.js", "index.html", "style.css", ...pageModules]) {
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

// One cold load of a site in a fresh browser context (an empty cache, no service worker): the
// times in ms from the start of navigation to the page's milestones, with the start-up boxes
// answered by OK as soon as each is shown (by a script in the page, so no round trip to this
// process counts).
async function coldLoad(chromiumBrowser, address) {
  const context = await chromiumBrowser.newContext({ viewport: { width: 1280, height: 960 } });
  try {
    const page = await context.newPage();
    await page.addInitScript(() => {
      new MutationObserver(() => {
        const ok = document.querySelector("dialog[open] button[data-name=OK]");
        if (ok === null || document.body.dataset.firstPicture !== undefined) return;
        if (window.firstBoxAt === undefined) window.firstBoxAt = performance.now();
        ok.click();
      }).observe(document, { childList: true, subtree: true, attributes: true });
    });
    // The main thread's work, which a loaded machine does not stretch as it does the clock.
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    await page.goto(address + "?seed=1");
    await page.waitForFunction(() => document.body.dataset.ready === "true");
    const { metrics } = await cdp.send("Performance.getMetrics");
    const work = {};
    for (const { name, value } of metrics) {
      if (["TaskDuration", "ScriptDuration", "LayoutDuration", "RecalcStyleDuration"].includes(name)) {
        work[`${name} until ready`] = value * 1000;
      }
    }
    const times = await page.evaluate(() => {
      const navigation = performance.getEntriesByType("navigation")[0];
      const fetched = (name) => {
        const entry = performance.getEntriesByType("resource").find((e) => e.name.endsWith(name));
        return entry === undefined ? NaN : entry.responseEnd;
      };
      return {
        "page received": navigation.responseEnd,
        "scripts run": navigation.domInteractive,
        "tovalen.wasm received": fetched("/tovalen.wasm"),
        "first box": window.firstBoxAt,
        "first picture": Number(document.body.dataset.firstPicture),
      };
    });
    return { ...times, ...work };
  } finally {
    await context.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Five cold loads of each site, alternating, and the median of each milestone.
async function firstPictures(sites) {
  const servers = await Promise.all(sites.map((folder) => serve(folder, 0)));
  const chromiumBrowser = await chromium.launch({
    executablePath: "/usr/bin/chromium", headless: true, args: kChromiumFlags,
  });
  try {
    const loads = sites.map(() => []);
    for (let round = 0; round < kColdLoads; ++round) {
      for (let i = 0; i < sites.length; ++i) {
        loads[i].push(await coldLoad(chromiumBrowser,
                                     `http://127.0.0.1:${servers[i].address().port}/`));
      }
    }
    return loads.map((runs) => {
      const medians = {};
      for (const milestone of Object.keys(runs[0])) {
        medians[milestone] = Math.round(median(runs.map((run) => run[milestone])));
      }
      return { medians, runs };
    });
  } finally {
    await chromiumBrowser.close();
    await Promise.all(servers.map((server) => new Promise((done) => server.close(done))));
  }
}

const sites = earlierSite === undefined ? [site] : [earlierSite, site];
const figures = await firstPictures(sites);
for (let i = 0; i < sites.length; ++i) {
  console.log(`${sites[i]}: each cold load's milestones in ms from navigation, then the medians`);
  console.table([...figures[i].runs, figures[i].medians].map(
      (run) => Object.fromEntries(Object.entries(run).map(([name, ms]) => [name, Math.round(ms)]))));
}
if (figures.length === 2) {
  const ratio = figures[1].medians["first picture"] / figures[0].medians["first picture"];
  console.log(`first picture: ${ratio.toFixed(2)} of the earlier site's`);
}

const browser = await openBrowser();
try {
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
