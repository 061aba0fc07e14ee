// Levels as links: a link made outside the page opens the level after the start-up questions,
// the page's own link for a level opens it in a fresh browser, and a bad link or a bad file
// gets a clear error, at once however large, and changes nothing.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync, mkdtempSync, rmSync, truncateSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { constants, deflateRawSync } from "node:zlib";

import {
  bmpPixels, box, browserForFile, canvasPixels, firstDifference, openBrowser, root,
  runNative, settle, startAs, transcriptBoxes,
} from "./support.mjs";

const browser = browserForFile();

const code = (bytes) => deflateRawSync(bytes).toString("base64url");

// The native picture after loading the level file at path (absolute) in a game of seed.
function nativeLoad(seed, path) {
  const native = runNative(`seed ${seed}\nanswer 1\nshow\nchoose ${path}\nmenu Load1\npicture p.bmp\n`);
  const picture = bmpPixels(join(native.work, "p.bmp")).pixels;
  native.remove();
  return { picture, boxes: transcriptBoxes(native.transcript).slice(1) };
}

test("a link opens its level after the start-up questions; the page's link for it is the same link, and opens it in a fresh browser", async () => {
  const seed = 4;
  const level = join(root, "Levels/03-pinwheel.txt");
  const expected = nativeLoad(seed, level);
  const link = `#level=${code(readFileSync(level))}`;

  const page = await browser.page(`?seed=${seed}${link}`);
  await startAs(page, 1);
  assert.deepEqual(await settle(page), []);
  assert.equal(firstDifference(await canvasPixels(page), expected.picture), null);

  await page.locator("#CopyLink").click();
  await page.waitForFunction(() => document.getElementById("LevelLink").value !== "");
  const copied = await page.locator("#LevelLink").inputValue();
  const copiedCode = new URL(copied).hash.slice("#level=".length);
  assert.deepEqual(Buffer.from(copiedCode, "base64url").length > 0, true);
  // The code is the level file's bytes, deflated: the same file the game would save.
  const { inflateRawSync } = await import("node:zlib");
  assert.deepEqual(inflateRawSync(Buffer.from(copiedCode, "base64url")), readFileSync(level));

  const fresh = await openBrowser();
  try {
    const other = await fresh.page(`?seed=${seed}` + new URL(copied).hash);
    await startAs(other, 1);
    assert.deepEqual(await settle(other), []);
    assert.equal(firstDifference(await canvasPixels(other), expected.picture), null);
  } finally {
    await fresh.close();
  }
});

// Bad links, each tried on the same page: the box it gives, and the picture left as it was.
const kLargest = 3757 * 13;
const kBadLinks = [
  { name: "not base64url", code: "!!!not-a-code", box: "error The level link is damaged: its code does not decode." },
  { name: "not deflated", code: Buffer.from([0xff, 0xff, 0xff, 0xff]).toString("base64url"),
    box: "error The level link is damaged: its code does not decode." },
  { name: "cut short", code: code(readFileSync(join(root, "Levels/02-two-walls.txt"))).slice(0, 40),
    box: "error The level link is damaged: its code does not decode." },
  { name: "larger than any level", code: code(Buffer.alloc(kLargest + 1, "1")),
    box: `error The level link is refused: its level would be larger than ${kLargest} bytes, the most a level file can have.` },
  { name: "a huge inflation", code: code(Buffer.alloc(32 * 1024 * 1024, 0)),
    box: `error The level link is refused: its level would be larger than ${kLargest} bytes, the most a level file can have.` },
  { name: "longer than any level's code", code: "A".repeat(65201),
    box: "error The level link is damaged: its code does not decode." },
  { name: "not a level", text: "hello\r\nworld\r\n" },
  { name: "a level with a line too many digits", text: "12345678901234\r\n" },
];

test("a bad link gets its error box and changes nothing", async () => {
  const seed = 9;
  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, 1);
  const before = await canvasPixels(page);
  const work = mkdtempSync(join(tmpdir(), "tovalen-bad-"));
  try {
    for (const bad of kBadLinks) {
      let expected = [bad.box];
      let linkCode = bad.code;
      if (bad.text !== undefined) {
        // A link to a file that is no level: Load's own error, as the native runner gives it.
        const file = join(work, "bad.txt");
        writeFileSync(file, bad.text);
        expected = nativeLoad(seed, file).boxes;
        linkCode = code(Buffer.from(bad.text));
      }
      await page.evaluate((hash) => {
        location.hash = hash;
      }, `level=${linkCode}`);
      assert.deepEqual(await settle(page), expected, bad.name);
      assert.equal(firstDifference(await canvasPixels(page), before), null, bad.name);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

// Each with the error box's text; a NUL in a line is quoted whole, shown as U+2400.
const notLevels = [
  { name: "a word", bytes: "3\r\n4\r\nfive\r\n", box: "error 'five' is not a valid integer value." },
  { name: "a NUL in a line", bytes: "3\0x\r\n4\r\n", box: "error '3\u2400x' is not a valid integer value." },
];

test("a file that is not a level, picked in the Load dialog, gets Load's own error and changes nothing", async () => {
  const seed = 12;
  const work = mkdtempSync(join(tmpdir(), "tovalen-bad-"));
  try {
    const page = await browser.page(`?seed=${seed}`);
    await startAs(page, 1);
    const before = await canvasPixels(page);
    for (const notLevel of notLevels) {
      const file = join(work, "notes.txt");
      writeFileSync(file, notLevel.bytes);
      const expected = nativeLoad(seed, file).boxes;
      assert.deepEqual(expected, [notLevel.box], notLevel.name);

      await page.locator("[data-name=File1]").click();
      await page.locator("[data-name=Load1]").click();
      const dialog = await box(page);
      await dialog.dialog.locator("#FromFile").setInputFiles(file);
      await dialog.dialog.waitFor({ state: "detached" });
      assert.deepEqual(await settle(page), expected, notLevel.name);
      assert.equal(firstDifference(await canvasPixels(page), before), null, notLevel.name);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

// Marks in the page when a file was picked and when the error box came, so that the time the
// page took is measured without the time the test's own calls take.
async function timePicking(page) {
  await page.evaluate(() => {
    window.refusal = { given: null, shown: null };
    document.addEventListener("change", (event) => {
      if (event.target.id === "FromFile") window.refusal.given = performance.now();
    }, true);
    new MutationObserver(() => {
      if (window.refusal.shown === null && document.querySelector("dialog.error")) {
        window.refusal.shown = performance.now();
      }
    }).observe(document.body, { childList: true });
  });
}

async function refusalTime(page) {
  await page.waitForFunction(() => window.refusal.shown !== null);
  return page.evaluate(() => window.refusal.shown - window.refusal.given);
}

test("a link code of 2 MB is refused as damaged within a second and changes nothing", async () => {
  const page = await browser.page("?seed=15");
  await startAs(page, 1);
  const before = await canvasPixels(page);
  // Deflated mebibytes of zeros, each flushed to a whole byte so that they can follow one
  // another, then the final block: a code of 2 MB that would inflate to 1.4 GiB.
  const mebibyte = deflateRawSync(Buffer.alloc(2 ** 20), { finishFlush: constants.Z_SYNC_FLUSH });
  const packed = Buffer.concat([...Array(Math.ceil(1.5e6 / mebibyte.length)).fill(mebibyte),
                                Buffer.from([1, 0, 0, 0xff, 0xff])]);
  // Timed from when the browser has taken the address (setting it takes the browser seconds)
  // to the error box; then the address is made short again, as the browser is slow with it.
  const refused = await page.evaluate((hash) => new Promise((resolve) => {
    let given = null;
    const observer = new MutationObserver(() => {
      const shown = document.querySelector("dialog.error");
      if (!shown) return;
      observer.disconnect();
      const took = performance.now() - given;
      history.replaceState(null, "", location.pathname + location.search);
      resolve({ took, text: shown.querySelector(".box-text").textContent });
    });
    observer.observe(document.body, { childList: true });
    location.hash = hash;
    given = performance.now();
  }), "level=" + packed.toString("base64url"));
  assert.ok(refused.took < 1000, `${refused.took} ms`);
  assert.deepEqual(await settle(page), ["error " + refused.text]);
  assert.equal(refused.text, "The level link is damaged: its code does not decode.");
  assert.equal(firstDifference(await canvasPixels(page), before), null);
});

// Files of 1 GiB (sparse: they cost no disk) and a line far too long: the page reads only what
// the level needs of them, and says what the native game says, within a second.
test("a huge file picked in the Load dialog is answered as the native game answers it, within a second", async () => {
  const seed = 16;
  const level = readFileSync(join(root, "Levels/03-pinwheel.txt"));
  const work = mkdtempSync(join(tmpdir(), "tovalen-huge-"));
  const kHuge = 2 ** 30;
  const kCases = [
    { name: "zeros", start: Buffer.alloc(0), size: kHuge },
    { name: "a level, then zeros", start: level, size: kHuge },
    { name: "one line of a megabyte", start: Buffer.alloc(2 ** 20, "7"), size: 2 ** 20 },
    { name: "a line just too long", start: Buffer.alloc(65537, " "), size: 65537 + 2 },
  ];
  try {
    const page = await browser.page(`?seed=${seed}`);
    await startAs(page, 1);
    for (const c of kCases) {
      const file = join(work, "huge.txt");
      writeFileSync(file, c.start);
      truncateSync(file, c.size);
      const expected = nativeLoad(seed, file);

      await page.reload();
      await startAs(page, 1);
      await timePicking(page);
      await page.locator("[data-name=File1]").click();
      await page.locator("[data-name=Load1]").click();
      const dialog = await box(page);
      await dialog.dialog.locator("#FromFile").setInputFiles(file);
      await dialog.dialog.waitFor({ state: "detached" });
      if (expected.boxes.length > 0) {
        const took = await refusalTime(page);
        assert.ok(took < 1000, `${c.name}: ${took} ms`);
      }
      assert.deepEqual(await settle(page), expected.boxes, c.name);
      assert.equal(firstDifference(await canvasPixels(page), expected.picture), null, c.name);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
