// The game by touch on a phone: a shipped level won with the touch keys alone, swipes on the
// picture as arrow keys, and the editor's pop-up opened and used by taps, each against the
// native runner's picture after the same keys and clicks; a replay's controls by taps.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { levelLink } from "./checker-support.mjs";
import {
  answer, bmpPixels, box, browserForFile, canvasPixels, firstDifference, pagePoint, root,
  runNative, settle, startAs, transcriptBoxes, transcriptLabel,
} from "./support.mjs";

const browser = browserForFile({
  viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
});

const kLevel = "Levels/01-first-shot.txt";

// The native runner's picture, its boxes after the start-up question, and its transcript after
// the events, on the first level.
function nativeAfter(seed, version, events) {
  const native = runNative([`seed ${seed}`, `answer ${version}`, "show", `choose ${kLevel}`,
                            "menu Load1", ...events, "picture after.bmp", ""].join("\n"));
  const result = { pixels: bmpPixels(join(native.work, "after.bmp")).pixels,
                   boxes: transcriptBoxes(native.transcript).slice(1),
                   transcript: native.transcript };
  native.remove();
  return result;
}

// Starts the page and loads the first level by taps.
async function openLevel(seed, version) {
  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, version);
  await page.locator("[data-name=File1]").tap();
  await page.locator("[data-name=Load1]").tap();
  const dialog = await box(page);
  await dialog.dialog.locator(`li[data-file="/${kLevel}"]`).tap();
  await dialog.dialog.locator("button[data-name=Open]").tap();
  assert.deepEqual(await settle(page), []);
  return page;
}

// The winning keys of the first level, by the touch keys' names, with their virtual-key codes.
const kWinningKeys = [...Array(6).fill(["Up", 38]), ["C", 67], ...Array(10).fill(["Up", 38])];

test("the first level won with the touch keys alone draws the native runner's pixels", async () => {
  const seed = 6;
  const expected = nativeAfter(seed, 1, kWinningKeys.map(([, key]) => `key ${key}`));
  const page = await openLevel(seed, 1);
  const pad = page.locator("#Pad");
  assert.deepEqual(await pad.locator("button").evaluateAll((keys) => keys.map(
                       (key) => key.getAttribute("aria-label"))),
                   ["C", "Up", "V", "Left", "Right", "Down", "G"]);
  const shown = [];
  for (const [name] of kWinningKeys) {
    await pad.locator(`button[aria-label="${name}"]`).tap();
    shown.push(...(await settle(page)));
  }
  assert.deepEqual(shown, expected.boxes);
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
  assert.equal(await page.locator("#ScoreL").textContent(),
               transcriptLabel(expected.transcript, "ScoreL"));
});

test("a held touch key repeats as a held key does, and stops at the box a turn shows", async () => {
  const seed = 1;
  // Up, again and again, from the first level's start: the turn that first shows a box is the
  // one the held key must stop at.
  const native = runNative([`seed ${seed}`, "answer 1", "show", `choose ${kLevel}`, "menu Load1",
                            ...Array(20).fill("key 38\ndump"), ""].join("\n"));
  native.remove();
  const before = native.transcript.split(/^message /m)[1];
  const turns = before.split(/^world /m).length;
  assert.ok(turns > 2, `the first box comes at turn ${turns}`);
  const expected = nativeAfter(seed, 1, Array(turns).fill("key 38"));

  const page = await openLevel(seed, 1);
  const up = await page.locator('#Pad button[aria-label="Up"]').boundingBox();
  const session = await page.context().newCDPSession(page);
  await session.send("Input.dispatchTouchEvent", {
    type: "touchStart", touchPoints: [{ x: up.x + up.width / 2, y: up.y + up.height / 2 }],
  });
  await box(page);
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  assert.deepEqual(await settle(page), expected.boxes);
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
  assert.equal(await page.locator("#Lives").textContent(),
               transcriptLabel(expected.transcript, "Lives"));
});

// A finger put down at the picture's point (x, y) and drawn by (dx, dy) CSS pixels in steps.
async function swipe(page, session, x, y, dx, dy) {
  const from = await pagePoint(page, x, y);
  const steps = 12;
  await session.send("Input.dispatchTouchEvent",
                     { type: "touchStart", touchPoints: [{ x: from.x, y: from.y }] });
  for (let step = 1; step <= steps; ++step) {
    await session.send("Input.dispatchTouchEvent", {
      type: "touchMove",
      touchPoints: [{ x: from.x + (dx * step) / steps, y: from.y + (dy * step) / steps }],
    });
  }
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

test("each swipe on the picture is one arrow key in its direction, and a tap a mouse release", async () => {
  const seed = 7;
  // Long and short swipes in each direction (CSS pixels), and the key each must give.
  const swipes = [
    { by: [0, -200], key: 38 }, { by: [40, 5], key: 39 }, { by: [-150, 20], key: 37 },
    { by: [-10, 60], key: 40 }, { by: [3, -30], key: 38 },
  ];
  const [tapX, tapY] = [300, 200];
  const expected = nativeAfter(seed, 1, [...swipes.map(({ key }) => `key ${key}`),
                                         `release ${tapX} ${tapY}`]);
  assert.equal(expected.boxes.at(-1), "This Feature is only avaliable in the Editor version");
  const page = await openLevel(seed, 1);
  const session = await page.context().newCDPSession(page);
  const shown = [];
  for (const { by } of swipes) {
    await swipe(page, session, 400, 320, ...by);
    shown.push(...(await settle(page)));
  }
  const tap = await pagePoint(page, tapX, tapY);
  await page.touchscreen.tap(tap.x, tap.y);
  shown.push(...(await settle(page)));
  assert.deepEqual(shown, expected.boxes);
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
});

test("in the editor a tap opens the pop-up at the tap, and a gun placed by taps draws the native pixels", async () => {
  const seed = 9;
  const [x, y] = [205, 105];
  const expected = nativeAfter(seed, 2, [`release ${x} ${y}`, "answer 3", "menu GunRight1"]);
  const page = await openLevel(seed, 2);
  const point = await pagePoint(page, x, y);
  await page.touchscreen.tap(point.x, point.y);
  const menu = page.locator("#EditMenu");
  await menu.waitFor();
  const placed = await menu.boundingBox();
  assert.ok(Math.abs(placed.x - point.x) <= 1 && Math.abs(placed.y - point.y) <= 1,
            `pop-up at (${placed.x}, ${placed.y}), tap at (${point.x}, ${point.y})`);
  await menu.locator("[data-name=Place1]").tap();
  await menu.locator("[data-name=Gun1]").tap();
  await menu.locator("[data-name=GunRight1]").tap();
  await menu.waitFor({ state: "hidden" });
  const size = await answer(page, "3");
  assert.equal(size.title, "New Unit");
  assert.deepEqual(await settle(page), expected.boxes);
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
});

// The first level's win in a link's letters.
const kWinLetters = "UUUUUUCUUUUUUUUUU";

test("on a phone upright and on its side the replay's Pause, Step and Stop are on the screen clear of the field, and work by taps", async () => {
  const bytes = readFileSync(join(root, kLevel));
  for (const [width, height] of [[390, 844], [568, 320]]) {
    const what = `${width} x ${height}`;
    const page = await browser.page(`?seed=5&room=${width}${levelLink(bytes, kWinLetters)}`);
    await page.setViewportSize({ width, height });
    await startAs(page, 1);
    await page.locator("#Watch").tap();
    await page.locator("#PauseWatch").tap();
    await page.waitForFunction(() => document.body.dataset.watch === "paused" &&
                                     document.body.dataset.busy === "false");
    const places = await page.evaluate(() => {
      const rect = (id) => document.getElementById(id).getBoundingClientRect();
      const field = rect("M");
      return ["PauseWatch", "StepWatch", "StopWatch"].map((id) => {
        const box = rect(id);
        const inside = box.left >= 0 && box.top >= 0 && box.right <= innerWidth &&
                       box.bottom <= innerHeight;
        const overField = box.left < field.right && box.right > field.left &&
                          box.top < field.bottom && box.bottom > field.top;
        return [id, inside, overField];
      });
    });
    assert.deepEqual(places, [["PauseWatch", true, false], ["StepWatch", true, false],
                              ["StopWatch", true, false]], what);
    const turn = async () => Number(/^Turn ([0-9]+)/.exec(await page.locator("#WatchStatus").textContent())[1]);
    const at = await turn();
    await page.locator("#StepWatch").tap();
    await page.waitForFunction((next) => document.getElementById("WatchStatus").textContent
                                             .startsWith(`Turn ${next} `), at + 1);
    await page.locator("#StopWatch").tap();
    await page.waitForFunction(() => !document.body.dataset.watch &&
                                     document.body.dataset.busy === "false");
    assert.equal(await page.locator("#WatchStatus").textContent(),
                 "The replay was stopped: your try is back as you left it.", what);
    await page.close();
  }
});
