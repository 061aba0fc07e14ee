// Measures the level checker's memory (not a test): levels of 0 to 750 live guns the ship can
// destroy, checked by the native tovalen-check (its peak resident size, from GNU time) and in
// Chromium's Web Worker (the resident size of the page's renderer processes, read from /proc
// every 50 ms): natively against the level without guns, in the page against the renderers
// before the click. Prints a table of the states, the bytes a state costs and the time, and the
// renderers' resident size a second after the report is shown, against theirs before the click.
// usage: node scripts/web-measure-checker-memory.mjs NATIVE_RELEASE_CHECKER|- [GUNS...]
// ("-": the page only).
// With --at-once GUNS... instead, the page alone: the player's check of each level while the
// levels panel searches the same level, saved in the browser, and the renderers' highest
// resident size until both have ended, against theirs before the panel opened.
// TOVALEN_SITE names another built site to measure (tests/web/support.mjs).
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import {
  checkInPage, crowdedLevel as levelBytes, kCrowdedSeed as kSeed, openLevel,
} from "../tests/web/checker-support.mjs";
import { keepSavedLevel, openBrowser } from "../tests/web/support.mjs";

const atOnce = process.argv[2] === "--at-once";
const native = process.argv[2] === "-" || atOnce ? null : resolve(process.argv[2]);
const gunCounts = process.argv.length > 3 ? process.argv.slice(3).map(Number) : [0, 50, 100, 250, 500, 750];
// {states, kilobytes, seconds, lines} of tovalen-check on the bytes.
function checkNatively(bytes) {
  if (native === null) return { states: NaN, seconds: NaN, kilobytes: NaN, lines: [] };
  const work = mkdtempSync(join(tmpdir(), "tovalen-memory-"));
  try {
    writeFileSync(join(work, "level.txt"), bytes);
    const run = spawnSync("/usr/bin/time", ["-f", "peak %M", native, "level.txt"], { cwd: work });
    return summary((run.stdout.toString() + run.stderr.toString()).split("\n").filter(Boolean));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

function readFileSafe(path) {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return null;
  }
}

function summary(lines) {
  const searched = lines.map((l) => / searched ([0-9]+) states? in ([0-9.]+) s$/.exec(l)).find(Boolean);
  const peak = lines.map((l) => /^peak ([0-9]+)$/.exec(l)).find(Boolean);
  return {
    states: searched ? Number(searched[1]) : NaN,
    seconds: searched ? Number(searched[2]) : NaN,
    kilobytes: peak ? Number(peak[1]) : NaN,
    lines: lines.filter((l) => l.startsWith("level.txt: ")),
  };
}

// The processes descending from this one whose command line marks a renderer of Chromium's.
function renderers() {
  const parents = new Map();
  const commands = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
      commands.set(Number(entry), readFileSync(`/proc/${entry}/cmdline`, "utf8"));
    } catch {
      // The process ended meanwhile.
    }
  }
  const mine = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at) ?? 0) if (at === process.pid) return true;
    return false;
  };
  return [...commands].filter(([pid, line]) => line.includes("--type=renderer") && mine(pid))
      .map(([pid]) => pid);
}

// The renderers' resident size in kilobytes, summed.
function rendererKilobytes(pids) {
  let total = 0;
  for (const pid of pids) {
    const status = readFileSafe(`/proc/${pid}/status`) ?? "";
    const rss = /VmRSS:\s+([0-9]+) kB/.exec(status);
    if (rss) total += Number(rss[1]);
  }
  return total;
}

// {states, seconds, ms, before, peak, after} of the check in the page: the renderers' resident
// size before the click, its highest while the check ran and once the report has been shown
// for a second.
async function checkInPageMeasured(browser, bytes) {
  const page = await openLevel(browser, bytes);
  const pids = renderers();
  const before = rendererKilobytes(pids);
  let peak = before;
  const sampler = setInterval(() => {
    peak = Math.max(peak, rendererKilobytes(renderers()));
  }, 50);
  let web;
  try {
    web = await checkInPage(page, 3600000);
  } finally {
    clearInterval(sampler);
  }
  peak = Math.max(peak, rendererKilobytes(renderers()));
  await new Promise((done) => setTimeout(done, 1000));
  const after = rendererKilobytes(renderers());
  return { ...summary(web.lines), ms: web.ms, before, peak, after, status: web.status };
}

// {before, peak, ms} of the page's check of the level while the levels panel searches it too:
// the renderers' resident size before the panel opens, and its highest until both have ended.
async function bothAtOnceMeasured(browser, bytes) {
  const page = await openLevel(browser, bytes);
  await keepSavedLevel(page, "measured.txt", bytes);
  const before = rendererKilobytes(renderers());
  let peak = before;
  const sampler = setInterval(() => {
    peak = Math.max(peak, rendererKilobytes(renderers()));
  }, 50);
  const started = Date.now();
  try {
    await page.locator("#LevelsButton").click();
    // The shipped levels' searches are short: the saved level's is then under way.
    await page.waitForFunction(() => {
      const entries = [...document.querySelectorAll("#ShippedLevels li.levels-entry")];
      return entries.length > 0 && entries.every((entry) => entry.dataset.shortest !== "");
    }, null, { timeout: 3600000 });
    await checkInPage(page, 3600000);
    await page.waitForFunction(() => document.querySelector(
        '#SavedLevels li[data-level="measured.txt"]')?.dataset.shortest !== "", null,
                               { timeout: 3600000 });
  } finally {
    clearInterval(sampler);
  }
  peak = Math.max(peak, rendererKilobytes(renderers()));
  await page.close();
  return { before, peak, ms: Date.now() - started };
}

if (atOnce) {
  const browser = await openBrowser();
  try {
    console.log(`levels from seed ${kSeed}`);
    console.log("| Guns | Page: peak growth, the check and the panel's search | Time for both |");
    console.log("| ---: | ---: | ---: |");
    for (const guns of gunCounts) {
      const web = await bothAtOnceMeasured(browser, levelBytes(guns));
      console.log(`| ${guns} | ${((web.peak - web.before) / 1024).toFixed(0)} MB | ` +
                  `${(web.ms / 1000).toFixed(1)} s |`);
    }
  } finally {
    await browser.close();
  }
  process.exit(0);
}

console.log(`levels from seed ${kSeed}`);
const browser = await openBrowser();
try {
  const nativeBase = checkNatively(levelBytes(0));
  console.log("| Guns | States | Native: bytes a state | Native: peak | Native time | " +
              "Page: bytes a state | Page: peak growth | Page time | Page after the report |");
  console.log("| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |");
  for (const guns of gunCounts) {
    const bytes = levelBytes(guns);
    const own = checkNatively(bytes);
    const web = await checkInPageMeasured(browser, bytes);
    const nativeGrowth = (own.kilobytes - nativeBase.kilobytes) * 1024;
    const pageGrowth = (web.peak - web.before) * 1024;
    const mb = (b) => `${(b / 1048576).toFixed(0)} MB`;
    console.log(`| ${guns} | ${own.states} / ${web.states} | ` +
                `${(nativeGrowth / own.states).toFixed(0)} | ${mb(own.kilobytes * 1024)} | ` +
                `${own.seconds.toFixed(2)} s | ${(pageGrowth / web.states).toFixed(0)} | ` +
                `${mb(pageGrowth)} | ${(web.ms / 1000).toFixed(1)} s | ` +
                `${mb((web.after - web.before) * 1024)} above before |`);
    for (const line of own.lines.slice(1)) console.log(`    native: ${line}`);
    for (const line of web.lines.slice(1)) console.log(`    page:   ${line}`);
  }
} finally {
  await browser.close();
}
