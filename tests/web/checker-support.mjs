// What the checker's browser tests and its measuring script share: levels opened from links,
// the page's check and its report, and tovalen-check's report on the same bytes.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateRawSync } from "node:zlib";

import { kWait, root, startAs } from "./support.mjs";

export const nativeChecker =
    process.env.TOVALEN_NATIVE_CHECK ?? join(root, "build-test/check/tovalen-check");

// The page's address part for a level file's bytes, with a win's link letters if given.
export function levelLink(bytes, keys) {
  const code = deflateRawSync(bytes).toString("base64url");
  return `#level=${code}${keys === undefined ? "" : `&keys=${keys}`}`;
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
