// Photographs the page in Chromium (not a test): scripts/web screenshots OUTPUT_FOLDER. Writes
// web-page.png (a shipped level being played, for the README) and one picture of each other
// state of the page: the start-up box, the editor's pop-up, the Load and Save dialogs, an
// error box, the ended game, the levels panel after a win of 01 on this screen and on a
// phone (web-levels.png, web-levels-phone.png), and a hint's three steps on 01 at 1280 x 800
// (web-hint-1.png, web-hint-2.png, web-hint-3.png) and on a phone at 390 x 844
// (web-hint-1-phone.png, ...).
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { levelLink } from "../tests/web/checker-support.mjs";

import { box, dismiss, openBrowser, pagePoint, settle, startAs } from "../tests/web/support.mjs";

const out = process.argv[2];
const browser = await openBrowser();
try {
  const page = await browser.page("?seed=6");
  await page.setViewportSize({ width: 1100, height: 860 });
  await box(page);
  await page.screenshot({ path: join(out, "web-start.png") });
  await startAs(page, 1);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Load1]").click();
  const load = await box(page);
  await load.dialog.locator('li[data-file="/Levels/06-fortress.txt"]').click();
  await page.screenshot({ path: join(out, "web-load.png") });
  await load.dialog.locator("button[data-name=Open]").click();
  await settle(page);
  for (const key of ["ArrowUp", "ArrowUp", "ArrowLeft"]) {
    await page.keyboard.press(key);
    await settle(page);
  }
  await page.locator("#CopyLink").click();
  await page.waitForFunction(() => document.getElementById("LevelLink").value !== "");
  await page.screenshot({ path: join(out, "web-page.png") });
  await page.locator("[data-name=Help1]").click();
  await page.screenshot({ path: join(out, "web-help-menu.png") });
  await page.keyboard.press("Escape");

  await page.goto(browser.address + "?seed=3");
  await startAs(page, 2);
  const point = await pagePoint(page, 300, 200);
  await page.mouse.click(point.x, point.y);
  await page.locator("#EditMenu [data-name=Place1]").hover();
  await page.locator("#EditMenu [data-name=Gun1]").hover();
  await page.screenshot({ path: join(out, "web-popup.png") });
  await page.keyboard.press("Escape");
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Save1]").click();
  await box(page);
  await page.screenshot({ path: join(out, "web-save.png") });
  await page.keyboard.press("Escape");
  await settle(page);
  await page.evaluate(() => {
    location.hash = "level=damaged!";
  });
  await box(page);
  await page.screenshot({ path: join(out, "web-error.png") });
  await dismiss(page);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Exit1]").click();
  await page.locator("#Ended").waitFor();
  await page.screenshot({ path: join(out, "web-ended.png") });

  await levelsPanel(page, browser.address, "web-levels.png");
  await page.setViewportSize({ width: 1280, height: 800 });
  await hintSteps(page, browser.address, "");
} finally {
  await browser.close();
}
const phone = await openBrowser({ viewport: { width: 390, height: 844 }, isMobile: true,
                                  hasTouch: true });
try {
  await levelsPanel(await phone.page(), phone.address, "web-levels-phone.png");
  await hintSteps(await phone.page(), phone.address, "-phone");
} finally {
  await phone.close();
}

// Wins 01 from the levels panel and photographs the panel once every shipped level's shortest
// win is known.
async function levelsPanel(page, address, file) {
  await page.goto(address + "?seed=5");
  await startAs(page, 1);
  await page.locator("#LevelsButton").click();
  await page.locator('#ShippedLevels li[data-level="01-first-shot.txt"] .levels-open').click();
  await settle(page);
  const keys = { U: "ArrowUp", C: "c", G: "g" };
  for (const letter of "GUUUUUUCUUUUUUUUUU") {
    await page.keyboard.press(keys[letter]);
    await settle(page);
  }
  await page.waitForFunction(() => {
    const entries = [...document.querySelectorAll("#ShippedLevels li.levels-entry")];
    return !document.getElementById("LevelsPanel").hidden && entries.length > 0 &&
           entries.every((entry) => entry.dataset.shortest !== "");
  }, null, { timeout: 300000 });
  await page.screenshot({ path: join(out, file) });
}

// Opens 01 from a link and presses Hint three times, photographing each step once its words
// are there: web-hint-1.png (the keys to win), -2 (the next key, lit on the touch keys and
// marked on the field) and -3 (the whole path, with Watch), each name ending in suffix.
async function hintSteps(page, address, suffix) {
  const level = readFileSync(join(import.meta.dirname, "../Levels/01-first-shot.txt"));
  await page.goto(address + "?seed=5&hints=1" + levelLink(level));
  await startAs(page, 1);
  for (let step = 1; step <= 3; ++step) {
    const before = await page.locator("#HintText").textContent();
    await page.locator("#Hint").click();
    await page.waitForFunction((words) => document.body.dataset.hint !== "searching" &&
                                          document.getElementById("HintText").textContent !== words,
                               before);
    await page.screenshot({ path: join(out, `web-hint-${step}${suffix}.png`) });
  }
}
