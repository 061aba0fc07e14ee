// The page from the keyboard alone: the start-up boxes, Tab round the field, the menu bar and
// the header, the menus and the Load dialog by their keys, and a shipped level won that way
// with the native runner's pixels; every key but Tab on the field still reaches the game.
import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";

import {
  bmpPixels, box, browserForFile, canvasPixels, firstDifference, runNative, transcriptBoxes,
  transcriptLabel,
} from "./support.mjs";

const browser = browserForFile();

// What has the focus: the field, a menu entry or a box's control by its form name, or the id.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (element === null || element === document.body) return "body";
    return element.dataset.name ?? element.dataset.file ?? element.id;
  });
}

// Waits until the game has handled every event, closing each message box with Enter (its OK
// button has the focus); returns the boxes' texts in order.
async function settleByKeys(page) {
  const texts = [];
  for (;;) {
    await page.waitForFunction(
        () => document.querySelector("dialog[open]") !== null || document.body.dataset.busy === "false");
    if (await page.locator("dialog[open]").count() === 0) return texts;
    const shown = await box(page);
    assert.match(shown.kind, /\b(message|error)\b/);
    assert.equal(await focused(page), "OK");
    texts.push(shown.text);
    await page.keyboard.press("Enter");
    await shown.dialog.waitFor({ state: "detached" });
  }
}

// The start-up boxes answered with Enter alone: OK, then the version typed over the default.
async function startByKeys(page, version) {
  await box(page);
  await page.keyboard.press("Enter");
  const input = await box(page);
  await page.keyboard.type(String(version));
  await page.keyboard.press("Enter");
  await input.dialog.waitFor({ state: "detached" });
  await page.waitForFunction(() => document.body.dataset.ready === "true");
}

// The open menus' names, outermost first, and whether each opener says it is expanded.
function openMenus(page) {
  return page.evaluate(() => Array.from(
      document.querySelectorAll("#MainMenu1 .open, #EditMenu .open"),
      (opener) => `${opener.dataset.name} ${opener.getAttribute("aria-expanded")}`));
}

// The winning keys of the first shipped level, as the browser names them, and their codes.
const kWinningKeys = [...Array(6).fill(["ArrowUp", 38]), ["c", 67], ...Array(10).fill(["ArrowUp", 38])];

test("a shipped level loaded through File > Load and won with the keyboard alone", async () => {
  const seed = 5;
  const script = [`seed ${seed}`, "answer 1", "show", "choose Levels/01-first-shot.txt",
                  "menu Load1", ...kWinningKeys.map(([, code]) => `key ${code}`),
                  "picture won.bmp", ""].join("\n");
  const native = runNative(script);
  const expected = bmpPixels(join(native.work, "won.bmp"));
  native.remove();

  const page = await browser.page(`?seed=${seed}`);
  await startByKeys(page, 1);
  await page.keyboard.press("Tab");
  assert.equal(await focused(page), "File1");
  await page.keyboard.press("Enter");
  assert.deepEqual(await openMenus(page), ["File1 true"]);
  assert.equal(await focused(page), "New2");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  assert.equal(await focused(page), "Load1");
  await page.keyboard.press("Enter");

  const dialog = await box(page);
  assert.equal(dialog.title, "Open Level");
  assert.equal(await dialog.dialog.getAttribute("aria-labelledby") !== null, true);
  assert.equal(await page.getByRole("dialog", { name: "Open Level" }).count(), 1);
  const openButton = dialog.dialog.locator("button[data-name=Open]");
  // The first file has the focus but is not chosen yet: Open waits for a choice.
  assert.equal(await focused(page), "/Levels/01-first-shot.txt");
  assert.equal(await openButton.isDisabled(), true);
  await page.keyboard.press("ArrowDown");
  assert.equal(await focused(page), "/Levels/02-two-walls.txt");
  assert.equal(await openButton.isDisabled(), false);
  await page.keyboard.press("ArrowUp");
  assert.equal(await dialog.dialog.locator("li.chosen").getAttribute("data-file"),
               "/Levels/01-first-shot.txt");
  await page.keyboard.press("Enter");
  assert.deepEqual(await settleByKeys(page), []);
  assert.equal(await focused(page), "M");

  const shown = [];
  for (const [key] of kWinningKeys) {
    await page.keyboard.press(key);
    shown.push(...(await settleByKeys(page)));
  }
  assert.deepEqual(shown, transcriptBoxes(native.transcript).slice(1));
  assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
  assert.equal(await page.locator("#ScoreL").textContent(), transcriptLabel(native.transcript, "ScoreL"));
  assert.equal(await page.locator("#Lives").textContent(), transcriptLabel(native.transcript, "Lives"));
  for (const id of ["Lives", "ScoreL"]) {
    assert.equal(await page.locator(`#${id}`).getAttribute("aria-live"), "polite");
  }
});

test("Tab goes round the field, the menu bar and the header's controls, and never reaches the game", async () => {
  const page = await browser.page("?seed=4");
  await startByKeys(page, 2);
  await page.keyboard.press("Tab");
  assert.equal(await focused(page), "File1");
  await page.keyboard.press("Shift+Tab");
  assert.equal(await focused(page), "M");
  const visited = [];
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press("Tab");
    const now = await focused(page);
    if (now === "M") break;
    visited.push(now);
  }
  assert.equal(visited[0], "File1");
  assert.ok(visited.includes("CopyLink") && visited.includes("LevelLink"), visited.join(" "));
  assert.equal(await focused(page), "M");
  // The menu bar's stop is the menu last moved to.
  await page.keyboard.press("Tab");
  await page.keyboard.press("ArrowRight");
  assert.equal(await focused(page), "Help1");
  await page.keyboard.press("Escape");
  assert.equal(await focused(page), "M");
  await page.keyboard.press("Tab");
  assert.equal(await focused(page), "Help1");
  // In the editor every key the game gets shows its refusal: Tab showed none.
  assert.equal(await page.locator("dialog[open]").count(), 0);
});

// Keys pressed on the menu bar's File, then the menus open and what has the focus.
const kMenuCases = [
  { keys: ["ArrowDown"], open: ["File1 true"], focus: "New2" },
  { keys: ["ArrowUp"], open: ["File1 true"], focus: "Exit1" },
  { keys: ["Enter", "ArrowRight"], open: ["File1 true", "New2 true"], focus: "New1" },
  { keys: ["Enter", "Space", "ArrowDown"], open: ["File1 true", "New2 true"], focus: "NewGame1" },
  { keys: ["Enter", "ArrowRight", "ArrowLeft"], open: ["File1 true"], focus: "New2" },
  { keys: ["Enter", "ArrowUp", "ArrowRight"], open: ["Help1 true"], focus: "HowtoPlay1" },
  { keys: ["Enter", "ArrowLeft", "End"], open: ["Help1 true"], focus: "About1" },
  { keys: ["Enter", "ArrowUp", "ArrowUp", "Home"], open: ["File1 true"], focus: "New2" },
  { keys: ["ArrowRight", "End", "Home"], open: [], focus: "File1" },
  { keys: ["Enter", "ArrowRight", "Escape"], open: [], focus: "M" },
  { keys: ["ArrowLeft", "ArrowDown", "Tab"], open: [], focus: "CopyLink" },
];

test("the menus by their keys: arrows move, Enter and Space open, Escape closes back to the field", async () => {
  const page = await browser.page("?seed=4");
  await startByKeys(page, 2);
  const expanded = await page.locator("[data-name=File1]").getAttribute("aria-expanded");
  assert.equal(expanded, "false");
  for (const { keys, open, focus } of kMenuCases) {
    await page.locator("#M").focus();
    await page.keyboard.press("Tab");
    await page.keyboard.press("Home");
    assert.equal(await focused(page), "File1");
    for (const key of keys) await page.keyboard.press(key);
    assert.deepEqual({ keys, open: await openMenus(page), focus: await focused(page) },
                     { keys, open, focus });
    if ((await openMenus(page)).length > 0) await page.keyboard.press("Escape");
    // No key of these reached the game: in the editor it would have shown its refusal.
    assert.equal(await page.locator("dialog[open]").count(), 0, keys.join(" "));
  }
  // A menu opened by the mouse takes the arrows too.
  await page.locator("[data-name=Help1]").click();
  await page.keyboard.press("ArrowDown");
  assert.equal(await focused(page), "HowtoPlay1");
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  const about = await box(page);
  assert.equal(await page.getByRole("dialog", { name: about.title }).count(), 1);
  assert.deepEqual(await openMenus(page), []);
  assert.equal((await settleByKeys(page)).length, 2);
  assert.equal(await focused(page), "M");
  // The editor's pop-up, opened by a click on the field, takes the same keys.
  await page.locator("#M").click({ position: { x: 100, y: 100 } });
  await page.locator("#EditMenu").waitFor();
  for (const key of ["ArrowDown", "ArrowRight", "ArrowRight"]) await page.keyboard.press(key);
  assert.deepEqual(await openMenus(page), ["Place1 true", "Gun1 true"]);
  assert.equal(await focused(page), "GunRight1");
  await page.keyboard.press("Enter");
  assert.equal((await box(page)).title, "New Unit");
  await page.keyboard.press("Escape");
  await settleByKeys(page);
  await page.locator("#M").click({ position: { x: 100, y: 100 } });
  await page.locator("#EditMenu").waitFor();
  // It opens again with none of its sub-menus open; a sub-menu opened by its key under a
  // mouse at rest opens nothing more, since only a pointer that moves points at an item.
  assert.deepEqual(await openMenus(page), []);
  const place = await page.locator("#EditMenu [data-name=Place1]").boundingBox();
  const rest = { x: place.x + place.width + 30, y: place.y + place.height / 2 };
  await page.mouse.move(rest.x, rest.y);
  for (const key of ["ArrowDown", "ArrowRight"]) await page.keyboard.press(key);
  // Once the item under the mouse is hovered, the pointer events the sub-menu brought are past.
  const hovered = await page.waitForFunction(({ x, y }) => {
    const item = document.elementFromPoint(x, y)?.closest(".item");
    return item?.matches(":hover") && item.dataset.name;
  }, rest);
  assert.equal(await hovered.jsonValue(), "Gun1");
  assert.deepEqual(await openMenus(page), ["Place1 true"]);
  assert.equal(await focused(page), "Gun1");
  await page.keyboard.press("Escape");
  await page.locator("#EditMenu").waitFor({ state: "hidden" });
  assert.equal(await focused(page), "M");
  // Escape cancels the Load dialog and goes no further: the game would refuse it.
  for (const key of ["Tab", "Home", "Enter", "ArrowUp", "ArrowUp", "Enter"]) {
    await page.keyboard.press(key);
  }
  const load = await box(page);
  assert.equal(load.title, "Open Level");
  await page.keyboard.press("Escape");
  assert.deepEqual(await settleByKeys(page), []);
  assert.equal(await focused(page), "M");
});

test("every key but Tab on the field still reaches the game, Enter, Escape and Space included", async () => {
  const page = await browser.page("?seed=4");
  await startByKeys(page, 2);
  for (const key of ["Enter", "Escape", "Space", "ArrowLeft", "Home", "Backspace", "a", "F2"]) {
    await page.locator("#M").focus();
    await page.keyboard.press(key);
    assert.deepEqual({ key, boxes: await settleByKeys(page) },
                     { key, boxes: ["This Feature is only avaliable in the Game version"] });
  }
});
