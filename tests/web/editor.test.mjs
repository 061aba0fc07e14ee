// The editor in the page: the pop-up opens at the click with the form's items, a gun placed
// from it draws the native runner's pixels, and a saved level survives a reload.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import {
  answer, bmpPixels, box, browserForFile, canvasPixels, choosePlaceGunRight, firstDifference, pagePoint,
  runNative, settle, startAs,
} from "./support.mjs";

const browser = browserForFile();

// Places a gun of size 3 facing right on the cell under picture point (x, y) through the pop-up.
async function placeGun(page, x, y) {
  const point = await choosePlaceGunRight(page, x, y);
  const size = await answer(page, "3");
  assert.equal(size.title, "New Unit");
  return point;
}

test("the pop-up opens at the click with the form's entries, and a gun placed from it draws the native pixels", async () => {
  const seed = 3;
  const [x, y] = [205, 105];
  const native = runNative(`seed ${seed}\nanswer 2\nshow\nrelease ${x} ${y}\nanswer 3\nmenu GunRight1\npicture gun.bmp\n`);
  const expected = bmpPixels(join(native.work, "gun.bmp"));
  native.remove();
  assert.match(native.transcript, new RegExp(`^popup ${x} ${y}$`, "m"));

  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, 2);
  const point = await pagePoint(page, x, y);
  await page.mouse.click(point.x, point.y);
  const menu = page.locator("#EditMenu");
  await menu.waitFor();
  const placed = await menu.boundingBox();
  assert.ok(Math.abs(placed.x - point.x) <= 1 && Math.abs(placed.y - point.y) <= 1,
            `pop-up at (${placed.x}, ${placed.y}), click at (${point.x}, ${point.y})`);
  // The entries by form name, sub-menus nested, separators included, in the form's order.
  const entries = await menu.evaluate(function names(element) {
    return Array.from(element.querySelectorAll(":scope > [data-name]"), (entry) => {
      const sub = entry.querySelector(":scope > .menu");
      return sub ? [entry.dataset.name, names(sub)] : entry.dataset.name;
    });
  });
  assert.deepEqual(entries, [
    ["Place1", [["Gun1", ["GunRight1", "GunBottom1", "GunLeft1", "GunTop1"]],
                ["Ship1", ["ShipRight1", "ShipBottom1", "ShipLeft1", "ShipTop1"]],
                "PlaceFinish1"]],
    ["Delete1", ["DeleteGun1", "DeleteShip1", "DeleteFinish1"]],
    "N2",
    ["Options1", ["SetLives1"]],
  ]);
  await page.keyboard.press("Escape");
  await menu.waitFor({ state: "hidden" });

  await placeGun(page, x, y);
  assert.deepEqual(await settle(page), []);
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
});

test("Save keeps the level in the browser and offers it as a download; after a reload Load finds it", async () => {
  const seed = 8;
  const [x, y] = [405, 305];
  const native = runNative(`seed ${seed}\nanswer 2\nshow\nrelease ${x} ${y}\nanswer 3\nmenu GunRight1\nchoose mine\nmenu Save1\n`);
  const savedBytes = readFileSync(join(native.work, "mine.txt"));
  const loaded = runNative(`seed ${seed}\nanswer 1\nshow\nchoose ${join(native.work, "mine.txt")}\nmenu Load1\npicture loaded.bmp\n`);
  const expected = bmpPixels(join(loaded.work, "loaded.bmp"));
  native.remove();
  loaded.remove();

  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, 2);
  await placeGun(page, x, y);
  await settle(page);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Save1]").click();
  let dialog = await box(page);
  assert.equal(dialog.title, "Save ToDo List");
  const name = dialog.dialog.locator("input[data-name=FileName]");
  assert.equal(await name.inputValue(), "Untitled");
  await name.fill("mine");
  const download = page.waitForEvent("download");
  await name.press("Enter");
  assert.deepEqual(await settle(page), []);
  const file = await download;
  assert.equal(file.suggestedFilename(), "mine.txt");
  assert.deepEqual(readFileSync(await file.path()), savedBytes);

  // Saving again under the name asks about the file really written; No goes back to the dialog.
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Save1]").click();
  dialog = await box(page);
  assert.equal(await dialog.dialog.locator("input[data-name=FileName]").inputValue(), "Untitled");
  await dialog.dialog.locator("input[data-name=FileName]").fill("mine");
  await dialog.dialog.locator("button[data-name=Save]").click();
  const question = await box(page);
  assert.equal(question.title, "Save ToDo List");
  assert.match(question.kind, /\bconfirm\b/);
  assert.equal(question.text, "mine.txt already exists.\nDo you want to replace it?");
  await page.keyboard.press("Enter");
  dialog = await box(page);
  assert.equal(await dialog.dialog.locator("input[data-name=FileName]").inputValue(), "mine");
  await page.keyboard.press("Escape");
  assert.deepEqual(await settle(page), []);

  await page.reload();
  await startAs(page, 1);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Load1]").click();
  dialog = await box(page);
  const saved = dialog.dialog.locator('ul[data-folder="/saved"] li[data-file]');
  assert.deepEqual(await saved.allTextContents(), ["mine.txt"]);
  await saved.first().click();
  await dialog.dialog.locator("button[data-name=Open]").click();
  assert.deepEqual(await settle(page), []);
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
});
