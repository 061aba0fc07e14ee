// The header's play controls: Undo and Redo give back the world exactly as it was after each
// turn (the native runner's picture and labels at that point), the key counter counts the
// try's keys, the shortcut undoes only where the field takes no keys as turns, and an event
// that changes nothing (a click on the field in the game version) leaves a win counting.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { levelLink } from "./checker-support.mjs";
import {
  bmpPixels, browserForFile, canvasPixels, firstDifference, replayEndOrBox, root, runNative,
  settle, startAs, transcriptLabel,
} from "./support.mjs";

const browser = browserForFile();

const kSeed = 5;
// Keys on the start's level of seed 5 that score, lose every life (the try is then over) and
// press keys the try refuses after that: [the browser's key, the native runner's code].
const kKeys = [
  ["ArrowUp", 38], ["ArrowUp", 38], ["ArrowLeft", 37], ["ArrowRight", 39], ["c", 67],
  ["ArrowDown", 40], ["ArrowLeft", 37],
];

// The native runner's picture and labels after the first count of codes on the start's level.
function nativeAfter(codes) {
  const native = runNative([`seed ${kSeed}`, "answer 1", "show", ...codes.map((code) => `key ${code}`),
                            "picture after.bmp", ""].join("\n"));
  const picture = bmpPixels(join(native.work, "after.bmp")).pixels;
  const labels = { Lives: transcriptLabel(native.transcript, "Lives"),
                   ScoreL: transcriptLabel(native.transcript, "ScoreL") };
  native.remove();
  return { picture, labels };
}

async function pageState(page) {
  return {
    picture: await canvasPixels(page),
    labels: { Lives: await page.locator("#Lives").textContent(),
              ScoreL: await page.locator("#ScoreL").textContent() },
    counter: await page.locator("#KeyCount").textContent(),
  };
}

function assertAt(state, expected, keys, what) {
  assert.equal(firstDifference(state.picture, expected.picture), null, `${what}: the picture`);
  assert.deepEqual(state.labels, expected.labels, `${what}: the labels`);
  assert.equal(state.counter, `Keys: ${keys}`, `${what}: the counter`);
}

async function playKeys(page, keys) {
  for (const [key] of keys) {
    await page.keyboard.press(key);
    await settle(page);
  }
}

test("Undo and Redo step through the try to the level as opened and back, each step the native runner's picture and labels, a try out of lives included", async () => {
  const expected = kKeys.map((_, at) => nativeAfter(kKeys.slice(0, at).map(([, code]) => code)));
  expected.push(nativeAfter(kKeys.map(([, code]) => code)));
  const page = await browser.page(`?seed=${kSeed}`);
  await startAs(page, 1);
  assert.equal(await page.locator("#Undo").isDisabled(), true);
  await page.locator("#M").focus();
  await playKeys(page, kKeys);
  assertAt(await pageState(page), expected[kKeys.length], kKeys.length, "after the keys");
  assert.equal(expected[kKeys.length].labels.Lives, "Lives: 0");
  assert.equal(await page.locator("#Redo").isDisabled(), true);
  for (let at = kKeys.length - 1; at >= 0; --at) {
    await page.locator("#Undo").click();
    await settle(page);
    assertAt(await pageState(page), expected[at], at, `undone to key ${at}`);
  }
  assert.equal(await page.locator("#Undo").isDisabled(), true);
  for (let at = 1; at <= kKeys.length; ++at) {
    await page.locator("#Redo").click();
    await settle(page);
    assertAt(await pageState(page), expected[at], at, `redone to key ${at}`);
  }
  assert.equal(await page.locator("#Redo").isDisabled(), true);
  // A key after an Undo drops what could be redone, and counts on from there.
  await page.locator("#Undo").click();
  await page.locator("#Undo").click();
  await settle(page);
  await page.locator("#M").focus();
  await playKeys(page, [["ArrowRight", 39]]);
  const codes = [...kKeys.slice(0, kKeys.length - 2).map(([, code]) => code), 39];
  assertAt(await pageState(page), nativeAfter(codes), codes.length, "a key after two undos");
  assert.equal(await page.locator("#Redo").isDisabled(), true);
});

test("the key counter shows the try's keys in the game and hides in the editor", async () => {
  const game = await browser.page(`?seed=${kSeed}`);
  await startAs(game, 1);
  assert.equal(await game.locator("#KeyCount").isVisible(), true);
  assert.equal(await game.locator("#KeyCount").textContent(), "Keys: 0");
  await game.locator("#M").focus();
  await playKeys(game, kKeys.slice(0, 3));
  assert.equal(await game.locator("#KeyCount").textContent(), "Keys: 3");
  // Restart is a new try: the count starts again.
  await game.locator("#Restart").click();
  await settle(game);
  assert.equal(await game.locator("#KeyCount").textContent(), "Keys: 0");
  const editor = await browser.page(`?seed=${kSeed}`);
  await startAs(editor, 2);
  assert.equal(await editor.locator("#KeyCount").isVisible(), false);
});

test("Control+Z with the field taking keys is the game's turns, and an Undo from the header or a panel", async () => {
  const page = await browser.page(`?seed=${kSeed}`);
  await startAs(page, 1);
  await page.locator("#M").focus();
  await playKeys(page, kKeys.slice(0, 3));
  const codes = kKeys.slice(0, 3).map(([, code]) => code);
  // On the field every key the game takes is a turn: Control and then Z reach the game, as
  // the desktop window gives them.
  await page.keyboard.press("Control+z");
  await settle(page);
  const field = [...codes, 17, 90];
  assertAt(await pageState(page), nativeAfter(field), 5, "Control+Z on the field");
  // Focus in the header: Control+Z undoes, Control+Y and Control+Shift+Z redo.
  await page.locator("#LevelsButton").focus();
  await page.keyboard.press("Control+z");
  await settle(page);
  assertAt(await pageState(page), nativeAfter(field.slice(0, 4)), 4, "Control+Z in the header");
  await page.keyboard.press("Control+z");
  await settle(page);
  assertAt(await pageState(page), nativeAfter(codes), 3, "a second Control+Z");
  await page.keyboard.press("Control+y");
  await settle(page);
  assert.equal(await page.locator("#KeyCount").textContent(), "Keys: 4");
  await page.keyboard.press("Control+Shift+Z");
  await settle(page);
  assertAt(await pageState(page), nativeAfter(field), 5, "Control+Shift+Z redone");
  // In the levels panel, too.
  await page.locator("#LevelsButton").click();
  await page.locator("#LevelsPanel .levels-open").first().waitFor();
  await page.locator("#LevelsPanel .levels-open").first().focus();
  await page.keyboard.press("Control+z");
  await settle(page);
  assert.equal(await page.locator("#KeyCount").textContent(), "Keys: 4");
  assert.equal(await page.locator("#LevelsPanel").isVisible(), true);
});

// The winning keys of the first shipped level, as the browser names them and as the native
// runner's codes.
const kWinningKeys = [...Array(6).fill("ArrowUp"), "c", ...Array(10).fill("ArrowUp")];

test("a click on the field in the game version changes nothing, so the win after it counts and is recorded", async () => {
  const page = await browser.page(`?seed=${kSeed}`);
  await startAs(page, 1);
  await page.locator("#LevelsButton").click();
  await page.locator('#ShippedLevels li[data-level="01-first-shot.txt"] .levels-open').click();
  await settle(page);
  const box = await page.locator("#M").boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await settle(page);
  for (const key of kWinningKeys) {
    await page.keyboard.press(key);
    await settle(page);
  }
  await page.waitForFunction(() => document.querySelector(
      '#ShippedLevels li[data-level="01-first-shot.txt"]')?.dataset.won === "true");
  assert.equal(await page.locator("#CopyWin").isDisabled(), false);
  assert.match(await page.locator(".levels-win-text").textContent(), /^Won in 17 key presses/);
});

test("a win after an Undo is a win of the keys that remain: the record keeps those", async () => {
  const page = await browser.page(`?seed=${kSeed}`);
  await startAs(page, 1);
  await page.locator("#LevelsButton").click();
  await page.locator('#ShippedLevels li[data-level="01-first-shot.txt"] .levels-open').click();
  await settle(page);
  // A wasted key, undone: the win is of 17 keys, not 18.
  await page.keyboard.press("ArrowLeft");
  await settle(page);
  await page.locator("#Undo").click();
  await settle(page);
  await page.locator("#M").focus();
  for (const key of kWinningKeys) {
    await page.keyboard.press(key);
    await settle(page);
  }
  await page.waitForFunction(() => document.querySelector(
      '#ShippedLevels li[data-level="01-first-shot.txt"]')?.dataset.best === "17");
  assert.equal(await page.locator("#KeyCount").textContent(), "Keys: 17");
});

test("a replay starts from the score the level opened with, not the player's score, and hands the try back", async () => {
  const codes = kWinningKeys.map((key) => (key === "c" ? 67 : 38));
  const native = runNative([`seed ${kSeed}`, "answer 1", "show", "choose Levels/01-first-shot.txt",
                            "menu Load1", ...codes.map((code) => `key ${code}`), ""].join("\n"));
  native.remove();
  const bytes = readFileSync(join(root, "Levels", "01-first-shot.txt"));
  // A query of its own: the same address but for the link would only change the hash of the
  // page open before.
  const page = await browser.page(`?seed=${kSeed}&replay=1${levelLink(bytes, "UUUUUUCUUUUUUUUUU")}`);
  await startAs(page, 1);
  // The player's own try scores first: the shot destroys a gun.
  for (const key of kWinningKeys.slice(0, 7)) {
    await page.keyboard.press(key);
    await settle(page);
  }
  const tried = await page.locator("#ScoreL").textContent();
  assert.notEqual(tried, "Score: 0");
  await page.locator("#Watch").click();
  for (;;) {
    const state = await page.waitForFunction(replayEndOrBox, null, { timeout: 60000 });
    if ((await state.jsonValue()) === "done") break;
    await settle(page);
  }
  const ended = await page.evaluate(() => window.tovalenReplayEndLabels);
  assert.equal(ended.ScoreL, transcriptLabel(native.transcript, "ScoreL"));
  await page.waitForFunction(() => !document.body.dataset.watch && document.body.dataset.busy === "false");
  assert.equal(await page.locator("#ScoreL").textContent(), tried);
  assert.equal(await page.locator("#KeyCount").textContent(), "Keys: 7");
});
