// A game in the page: the start-up questions answered in its boxes, a shipped level loaded from
// the Load dialog and won with keys, and the canvas against the native runner's picture after
// the same events.
import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";

import {
  answer, bmpPixels, box, browserForFile, canvasPixels, dismiss, firstDifference, runNative,
  settle, startAs, transcriptBoxes, transcriptLabel,
} from "./support.mjs";
import { openLevel } from "./checker-support.mjs";

const browser = browserForFile();

test("the start-up questions come as the page's own boxes, a bad answer asks again", async () => {
  const page = await browser.page("?seed=11");
  const question = await dismiss(page);
  assert.equal(question.title, "Tovalen");
  assert.match(question.text, /^Which version of this game would you like to use\?/);
  const wrong = await answer(page, "abc");
  assert.equal(wrong.title, "Game Version");
  assert.equal(wrong.text, "Please enter your choise here");
  const native = runNative("seed 11\nanswer abc\nanswer 1\nshow\n");
  native.remove();
  const error = await box(page);
  assert.match(error.kind, /\berror\b/);
  assert.equal("error " + error.text, transcriptBoxes(native.transcript)[1]);
  await dismiss(page);
  await dismiss(page);
  // The input box comes preset with "1" selected: Escape gives that default.
  const input = await box(page);
  assert.equal(await input.dialog.locator("input").inputValue(), "1");
  assert.equal(await input.dialog.locator("input").getAttribute("maxlength"), "255");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.body.dataset.ready === "true");
  assert.equal(await page.locator("#Lives").textContent(), transcriptLabel(native.transcript, "Lives"));
  assert.equal(await page.locator("#ScoreL").textContent(), "Score: 0");
});

// The winning keys of the first shipped level (arrows 37..40, C 67), as the browser names them.
const kWinningKeys = [
  ...Array(6).fill(["ArrowUp", 38]), ["KeyC", 67], ...Array(10).fill(["ArrowUp", 38]),
];

test("a shipped level loaded and won with keys draws the native runner's pixels", async () => {
  const seed = 5;
  const script = [`seed ${seed}`, "answer 1", "show", "choose Levels/01-first-shot.txt",
                  "menu Load1", ...kWinningKeys.map(([, key]) => `key ${key}`),
                  "picture won.bmp", ""].join("\n");
  const native = runNative(script);
  const expected = bmpPixels(join(native.work, "won.bmp"));
  native.remove();

  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, 1);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Load1]").click();
  const dialog = await box(page);
  assert.equal(dialog.title, "Open Level");
  await dialog.dialog.locator('li[data-file="/Levels/01-first-shot.txt"]').dblclick();
  assert.deepEqual(await settle(page), []);
  const shown = [];
  for (const [code] of kWinningKeys) {
    await page.keyboard.press(code === "KeyC" ? "c" : code);
    shown.push(...(await settle(page)));
  }
  assert.deepEqual(shown, transcriptBoxes(native.transcript).slice(1));
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
  assert.equal(await page.locator("#ScoreL").textContent(), transcriptLabel(native.transcript, "ScoreL"));
  assert.equal(await page.locator("#Lives").textContent(), transcriptLabel(native.transcript, "Lives"));
});

test("the program holds its tiles: with the site's tiles out of reach it starts, draws the native picture and shows the menus' pictures", async () => {
  const seed = 9;
  const native = runNative(`seed ${seed}\nanswer 1\nshow\npicture first.bmp\n`);
  const expected = bmpPixels(join(native.work, "first.bmp"));
  native.remove();
  const unreachable = (route) => route.abort();
  await browser.context.route("**/Images/**", unreachable);
  try {
    const page = await browser.page(`?seed=${seed}`);
    await startAs(page, 1);
    assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
    // Every menu item with a picture has one, made from the program's own tile files.
    const pictures = await page.locator("#EditMenu .picture img").evaluateAll(
        (images) => images.map((image) => image.getAttribute("src") ?? ""));
    assert.ok(pictures.length > 0);
    assert.ok(pictures.every((source) => source.startsWith("data:image/png")), pictures.join());
  } finally {
    await browser.context.unroute("**/Images/**", unreachable);
  }
});

test("File > Exit ends the game in the page, which offers to start again", async () => {
  const page = await browser.page("?seed=2");
  await startAs(page, 1);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Exit1]").click();
  await page.locator("#Ended").waitFor();
  assert.equal(await page.locator("#MainScr").isHidden(), true);
  await page.locator("#StartAgain").click();
  const question = await box(page);
  assert.match(question.text, /^Which version/);
});

// A 20 x 20 bitmap of 24 bits, every pixel the colour 0xRRGGBB.
function solidTile(colour) {
  const rowBytes = 20 * 3;
  const bytes = Buffer.alloc(54 + rowBytes * 20);
  bytes.write("BM", 0, "latin1");
  bytes.writeUInt32LE(bytes.length, 2);
  bytes.writeUInt32LE(54, 10);
  bytes.writeUInt32LE(40, 14);
  bytes.writeInt32LE(20, 18);
  bytes.writeInt32LE(20, 22);
  bytes.writeUInt16LE(1, 26);
  bytes.writeUInt16LE(24, 28);
  for (let i = 54; i < bytes.length; i += 3) {
    bytes[i] = colour & 255;
    bytes[i + 1] = (colour >> 8) & 255;
    bytes[i + 2] = colour >> 16;
  }
  return bytes;
}

test("every turn reads its tiles as the files are then: gone, back, repainted or a folder", async () => {
  // No guns: the ship at (20, 30) steps left and right, the finish at (5, 5).
  const values = [20, 30, 1, 3, 4, 5, 5, ...Array(750 * 5).fill(0)];
  const page = await openLevel(browser, Buffer.from(values.map((v) => `${v}\r\n`).join("")));
  const tile = "/Images/Ground/Finish.bmp";
  const files = (call, ...args) => page.evaluate(async ([name, path, bytes]) => {
    const { files: gameFiles } = await import(
        document.querySelector('link[rel="modulepreload"][href^="game."]').href);
    return name === "read" ? [...gameFiles.read(path)]
                           : gameFiles[name](path, bytes && new Uint8Array(bytes));
  }, [call, ...args]);
  const turn = async (key) => {
    await page.keyboard.press(key);
    return settle(page);
  };
  // The game reads each tile at the working folder, "/", and the tile table's path after it.
  const shown = "/" + tile;
  const original = await files("read", tile);
  assert.deepEqual(await turn("ArrowLeft"), []);

  await files("remove", tile);
  assert.deepEqual(await turn("ArrowRight"),
                   [`error Cannot open file "${shown}". No such file or directory.`]);
  await files("write", tile, original);
  assert.deepEqual(await turn("ArrowLeft"), []);

  // The finish drawn with the new picture at the very next turn.
  const colour = 0x123456;
  const before = await canvasPixels(page);
  assert.equal(before.includes(colour), false);
  await files("write", tile, [...solidTile(colour)]);
  assert.deepEqual(await turn("ArrowRight"), []);
  assert.equal((await canvasPixels(page)).filter((pixel) => pixel === colour).length, 20 * 20);

  await files("remove", tile);
  await files("makeFolders", tile);
  assert.deepEqual(await turn("ArrowLeft"), [`error Cannot open file "${shown}". Is a directory.`]);
});
