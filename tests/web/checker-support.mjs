// What the checker's browser tests and its measuring script share: levels opened from links,
// the page's check and its report, and tovalen-check's report on the same bytes.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateRawSync } from "node:zlib";

import { kWait, root, siteName, startAs } from "./support.mjs";

export const nativeChecker =
    process.env.TOVALEN_NATIVE_CHECK ?? join(root, "build-test/check/tovalen-check");

// The page's address part for a level file's bytes, with a win's link letters if given.
export function levelLink(bytes, keys) {
  const code = deflateRawSync(bytes).toString("base64url");
  return `#level=${code}${keys === undefined ? "" : `&keys=${keys}`}`;
}

export const kCrowdedSeed = 20261217;
const kSlots = 750;

// A small seeded generator, so that each count of guns is the same level on every run.
function generator(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

// A level of the start level's shape with `guns` live guns the ship can destroy, from seed
// kCrowdedSeed: the ship at (20, 16) facing up with 3 lives and gun 5, the finish at (5, 5), and
// the guns at random cells, directions and sizes 1..6. From 500 guns on its search runs out of
// the page's memory before it knows the shortest win.
export function crowdedLevel(guns) {
  const next = generator(kCrowdedSeed);
  const values = [20, 16, 5, 3, 4, 5, 5];
  for (let slot = 1; slot <= kSlots; ++slot) {
    if (slot <= guns) values.push(next(40) + 1, next(32) + 1, next(6) + 1, next(4) + 1, 1);
    else values.push(0, 0, 0, 0, 0);
  }
  return Buffer.from(values.map((v) => `${v}\r\n`).join(""));
}

// A level file's bytes: the ship [x, y, gun, lives, direction], the finish [x, y], and the guns
// by slot, {slot: [x, y, gun, direction, alive]}; every other slot empty.
export function levelOf(ship, finish, guns = {}) {
  const values = [...ship, ...finish];
  for (let slot = 1; slot <= kSlots; ++slot) values.push(...(guns[slot] ?? [0, 0, 0, 0, 0]));
  return Buffer.from(values.map((v) => `${v}\r\n`).join(""));
}

// The page's searches (web/searches.js, one createSearches() of their own) asked for one search
// of the bytes, its report naming them `name`: the worker's verdicts.
export function searchInPage(page, bytes, name, kind = "check") {
  return page.evaluate(async ({ module, bytes, name, kind }) => {
    const { createSearches } = await import(module);
    return new Promise((done, failed) => {
      createSearches().run(kind, { bytes: new Uint8Array(bytes), name },
                           { progress: () => {}, done, failed: (why) => failed(new Error(why)) });
    });
  }, { module: `./${siteName("searches.js")}`, bytes: [...bytes], name, kind });
}

let opened = 0;

// Opens the level in a page started in the given version, through a link. Each address is new,
// so that the page loads afresh rather than only following the link.
export async function openLevel(browser, bytes, version = 1, query = "?seed=5") {
  const page = await browser.page(`${query}&page=${++opened}${levelLink(bytes)}`);
  await startAs(page, version);
  return page;
}

// Checks the level in the page: {status, lines, ms} once the worker has reported.
export async function checkInPage(page, wait = kWait) {
  const started = Date.now();
  await page.locator("#CheckLevel").click();
  await page.waitForFunction(() => ["done", "failed", "cancelled"].includes(document.body.dataset.check),
                             null, { timeout: wait });
  const ms = Date.now() - started;
  const status = await page.locator("#CheckStatus").textContent();
  const lines = (await page.locator("#CheckReport").textContent()).split("\n").filter(Boolean);
  return { status, lines, ms };
}

// tovalen-check's report on the bytes as a file of the given name (the name the page gives the
// level, so that the report's lines begin as the page's do): {status, lines, ms}.
export function checkNatively(bytes, checker = nativeChecker, name = "level.txt") {
  const work = mkdtempSync(join(tmpdir(), "tovalen-check-"));
  try {
    writeFileSync(join(work, name), bytes);
    let status = 0;
    let out;
    const started = process.hrtime.bigint();
    try {
      out = execFileSync(checker, [name], { cwd: work }).toString();
    } catch (error) {
      status = error.status;
      out = error.stdout.toString();
    }
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    return { status, lines: out.split("\n").filter(Boolean), ms };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// A report without its time: "searched N states in T s" keeps the states.
export function withoutTime(lines) {
  return lines.map((line) => line.replace(/^(.*: searched .* states?) in [0-9.]+ s$/, "$1"));
}

// The seconds a report's last line gives.
export function searchSeconds(lines) {
  return Number(/ in ([0-9.]+) s$/.exec(lines[lines.length - 1])[1]);
}
