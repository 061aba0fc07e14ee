// Measures the page (not a test): the site's size, the time from opening the page to its first
// box and its first picture, a turn with 750 live guns in Chromium against the native runner,
// side by side in one run, and the page's memory while it plays and while it checks level 06,
// which must not grow over 1,000 more turns, a Load, a New Game and 20 checks (the run fails if
// it does). usage: scripts/web measure NATIVE_RELEASE_RUNNER [TURNS [EARLIER_SITE]]
// With EARLIER_SITE (another build's site folder) the cold loads alternate between it and this
// site, so that both sites' figures come from the same run. It ends with one line a figure, each
// over its yardstick (lower is better):
//   ratio first-box/earlier-site VALUE       (with EARLIER_SITE)
//   ratio first-picture/earlier-site VALUE   (with EARLIER_SITE)
//   ratio turn/native VALUE                  (the least of five rounds of the turns)
//   ratio first-turns/native VALUE           (the first round, from a page just opened)
//   ratio memory-after/memory-before VALUE   (the JavaScript heap in use and the game's
//                                            WebAssembly memory, together)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { serve } from "../web/serve.mjs";
import {
  chromium, kChromiumFlags, openBrowser, root, site, siteName,
} from "../tests/web/support.mjs";
import { memoryOf, openTurnPage, playTurns, safeLevel, safeLevelHash } from "./web-turns.mjs";

const native = process.argv[2];
const turns = Number(process.argv[3] ?? 400);
const earlierSite = process.argv[4];
const kColdLoads = 5;

const sizes = {};
// The page's own modules are every script of the site but the checker's and the service worker's.
const pageModules = readdirSync(join(root, "web")).filter((name) => name.endsWith(".js") &&
    !["library.js", "checker-worker.js", "sw.js"].includes(name));
for (const name of ["tovalen.wasm", "tovalen.js", "index.html", "style.css", ...pageModules]) {
  sizes[name] = statSync(join(site, siteName(name))).size;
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
      // A file by its own name, whatever hash its site's name holds.
      const fetched = (name) => {
        const entry = performance.getEntriesByType("resource")
            .find((e) => new URL(e.name).pathname.replace(/\.[0-9a-f]{12}(\.[^.]+)$/, "$1") === name);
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
const ratios = [];
if (figures.length === 2) {
  for (const milestone of ["first box", "first picture"]) {
    const ratio = figures[1].medians[milestone] / figures[0].medians[milestone];
    console.log(`${milestone}: ${ratio.toFixed(2)} of the earlier site's`);
    ratios.push(`ratio ${milestone.replace(" ", "-")}/earlier-site ${ratio.toFixed(2)}`);
  }
}

// The checker's WebAssembly memory at the end of a search of the level as it stands now, its
// peak: the page's own worker (checker-worker.js) given the bytes a check gives it, kept after
// its report (the page ends its own at once) until its memory is read.
async function checkerMemory(page) {
  const appeared = page.waitForEvent("worker");
  await page.evaluate(async (address) => {
    const bytes = (await import(document.querySelector('script[src^="main."]').src)).levelNow();
    const worker = new Worker(address, { type: "module" });
    window.measuredChecker = worker;
    await new Promise((done, failed) => {
      worker.onmessage = (event) => {
        if (event.data.verdicts !== undefined) done();
      };
      worker.onerror = (event) => failed(new Error(event.message));
      worker.postMessage({ bytes, name: "checked.txt" });
    });
  }, siteName("checker-worker.js"));
  const worker = await appeared;
  const bytes = await worker.evaluate(
      async () => (await (await import(self.location.href)).checker).HEAPU8.length);
  await page.evaluate(() => {
    window.measuredChecker.terminate();
    delete window.measuredChecker;
  });
  return bytes;
}

// Answers every box the game shows until it is idle: OK to a message, Enter to a question.
async function settleAll(page) {
  for (;;) {
    await page.waitForFunction(() => document.querySelector("dialog[open]") !== null ||
                                     document.body.dataset.busy === "false");
    if ((await page.locator("dialog[open]").count()) === 0) return;
    // This box, by its own number: the next may open as soon as it closes.
    const serial = await page.locator("dialog[open]").getAttribute("data-box");
    const dialog = page.locator(`dialog[data-box="${serial}"]`);
    const input = dialog.locator("input");
    if ((await input.count()) > 0) await input.press("Enter");
    else await dialog.locator("button[data-name=OK]").click();
    await dialog.waitFor({ state: "detached" });
  }
}

const browser = await openBrowser();
try {
  const turnPage = await openTurnPage(browser);
  // Both sides measured alike: five rounds of the turns in the page and five runs of the
  // native runner with the turns and without, taken in turn, and the least of each. The page's
  // first round is also its warm-up (the browser compiles the hot code again, optimised, as it
  // runs), and on a busy machine any one round can be stretched by others' work.
  const rounds = [];
  let base = Infinity;
  let full = Infinity;
  for (let run = 0; run < 5; ++run) {
    rounds.push(await playTurns(turnPage, turns));
    if ((await turnPage.locator("dialog[open]").count()) > 0) throw new Error("a box interrupted the turns");
    base = Math.min(base, nativeSeconds(0));
    full = Math.min(full, nativeSeconds(turns));
  }
  const browserMs = Math.min(...rounds);
  // The native runner's time with the turns less its time without.
  const nativeMs = ((full - base) * 1000);
  console.log(`750-gun turn, each round of the page: ${rounds.map((ms) => (ms / turns).toFixed(3)).join(", ")} ms`);
  console.log(`750-gun turn: Chromium ${(browserMs / turns).toFixed(3)} ms, native ${(nativeMs / turns).toFixed(3)} ms, ratio ${(browserMs / nativeMs).toFixed(2)}`);
  ratios.push(`ratio turn/native ${(browserMs / nativeMs).toFixed(2)}`);
  ratios.push(`ratio first-turns/native ${(rounds[0] / nativeMs).toFixed(2)}`);

  // Memory while it plays (after the turns above), and while it checks level 06, loaded by
  // File > Load; then a New Game. That is the start: the same again, with 1,000 turns on the
  // 750-gun level opened anew from its link and 20 checks, must leave the memory as it was.
  const fortress = readdirSync(join(root, "Levels")).find((name) => name.startsWith("06-"));
  // A menu item, through the items above it: choose("File1", "New2", "NewGame1").
  const choose = async (...path) => {
    for (const name of path) await turnPage.locator(`[data-name=${name}]`).click();
  };
  const loadFortress = async () => {
    await choose("File1", "Load1");
    await turnPage.locator(`dialog[open] li[data-file="/Levels/${fortress}"]`).dblclick();
    await settleAll(turnPage);
  };
  const check = async () => {
    await turnPage.evaluate(() => delete document.body.dataset.check);
    await turnPage.locator("#CheckLevel").click();
    await turnPage.waitForFunction(() => document.body.dataset.check === "done", null,
                                   { timeout: 120000 });
  };
  const playing = await memoryOf(turnPage);
  await loadFortress();
  await check();
  const checking = { ...(await memoryOf(turnPage)), checker: await checkerMemory(turnPage) };
  await choose("File1", "New2", "NewGame1");
  await settleAll(turnPage);
  const before = await memoryOf(turnPage);
  await turnPage.evaluate((hash) => { location.hash = hash; }, safeLevelHash());
  await settleAll(turnPage);
  for (let round = 0; round < 10; ++round) {
    await playTurns(turnPage, 100);
    await settleAll(turnPage);
  }
  await loadFortress();
  for (let round = 0; round < 20; ++round) await check();
  await choose("File1", "New2", "NewGame1");
  await settleAll(turnPage);
  const after = await memoryOf(turnPage);
  const mb = (bytes) => (bytes === undefined ? "" : `${(bytes / 1048576).toFixed(1)} MB`);
  console.log("page memory (JavaScript heap in use after a collection, the heap's size, the game's WebAssembly memory, the checker's at the end of its search, checker workers running):");
  console.table(Object.fromEntries(Object.entries({ playing, "checking level 06": checking, "after it, a New Game": before, "after 1,000 turns, a Load, 20 checks, a New Game": after })
      .map(([name, m]) => [name, { js: mb(m.js), "js heap": mb(m.jsHeap), game: mb(m.game), checker: mb(m.checker), workers: m.workers }])));
  const total = (m) => m.js + m.game;
  ratios.push(`ratio memory-after/memory-before ${(total(after) / total(before)).toFixed(2)}`);
  // The WebAssembly memory only grows, by whole pages: any growth is a leak. The JavaScript
  // heap moves by a little from one collection to the next. The searches keep one worker warm
  // between checks (web/searches.js), so no more than that one may be left.
  if (after.game > before.game || after.js > before.js + 1048576 || after.workers > 1) {
    throw new Error("the page's memory grew over the turns, loads, new games and checks");
  }
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
for (const line of ratios) console.log(line);
