// The window on the page: laid out where the form description puts it on a desktop screen, and
// on phone-sized screens, upright and on their side, every part of the window and of every box
// inside the screen with nothing to scroll, touch targets of a finger's size, the version's
// name never cut, and upright the field as wide as the screen.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { answer, box, dismiss, kDesktop, openBrowser, pagePoint, root } from "./support.mjs";

// The integer constants a header defines (inline constexpr std::int32_t kName = 12;).
function constants(path) {
  const found = {};
  const text = readFileSync(join(root, path), "utf8");
  const definition = /constexpr std::(?:int32_t|size_t) (k\w+) = (-?\d+);/g;
  for (const [, name, value] of text.matchAll(definition)) {
    found[name] = Number(value);
  }
  return found;
}

test("on a desktop screen the window's parts are where the form puts them, and the input box takes the game's limit", async () => {
  const form = constants("Main/Form.h");
  const field = constants("world/World.h");
  const { kInputLimit } = constants("platform/Services.h");
  const browser = await openBrowser();
  try {
    const page = await browser.page("?seed=1");
    await dismiss(page);
    const input = await box(page);
    assert.equal(await input.dialog.locator("input").getAttribute("maxlength"), String(kInputLimit));
    await answer(page, "1");
    await page.waitForFunction(() => document.body.dataset.ready === "true");
    const boxes = await page.evaluate(() => {
      const rect = (id) => {
        const { x, y, width, height } = document.getElementById(id).getBoundingClientRect();
        return { x, y, width, height };
      };
      return { client: rect("Client"), bar: rect("MainMenu1"), picture: rect("M"),
               lives: rect("Lives"), score: rect("ScoreL"),
               labelFont: getComputedStyle(document.getElementById("Lives")).fontSize };
    });
    const scale = boxes.client.width / form.kFormWidth;
    assert.ok(Number.isInteger(scale) && scale >= 1, `scale ${scale}`);
    const at = (part) => [part.x - boxes.client.x, part.y - boxes.client.y];
    assert.deepEqual(
        {
          client: [boxes.client.width, boxes.client.height],
          bar: [boxes.bar.x, boxes.bar.y + boxes.bar.height, boxes.bar.width],
          picture: [...at(boxes.picture), boxes.picture.width, boxes.picture.height],
          lives: at(boxes.lives),
          score: at(boxes.score),
          labelFont: boxes.labelFont,
        },
        {
          client: [form.kFormWidth * scale, form.kFormHeight * scale],
          // The menu bar runs along the top of the client area, as wide as it.
          bar: [boxes.client.x, boxes.client.y, boxes.client.width],
          picture: [form.kPictureLeft * scale, form.kPictureTop * scale,
                    field.kColumns * field.kCellSize * scale, field.kRows * field.kCellSize * scale],
          lives: [form.kLabelLeft * scale, form.kLivesTop * scale],
          score: [form.kLabelLeft * scale, form.kScoreTop * scale],
          labelFont: `${form.kLabelFontPixels * scale}px`,
        });
  } finally {
    await browser.close();
  }
});

// What of the window and of the open box or menus lies outside the screen, whether the page
// can scroll, and (on a touch screen) which buttons are smaller than a finger.
async function misfits(page, touch) {
  return page.evaluate((smallest) => {
    const found = [];
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight;
    const shown = (element) => element.getClientRects().length > 0 &&
                               getComputedStyle(element).visibility !== "hidden";
    const name = (element) =>
      element.id || element.dataset.name || element.getAttribute("aria-label") ||
      element.textContent.trim().slice(0, 20) || element.tagName;
    const parts = document.querySelectorAll(
        "#PageHeader, #PageHeader > *, #CheckPanel > button, #MainMenu1, #MainMenu1 .top, #M, " +
        "#Lives, #ScoreL, " +
        "#Pad button, dialog[open], dialog[open] :is(button, input, .box-text), .menu, .menu .item");
    for (const element of parts) {
      if (!shown(element)) continue;
      const box = element.getBoundingClientRect();
      if (box.left < -0.5 || box.top < -0.5 || box.right > width + 0.5 ||
          box.bottom > height + 0.5) {
        found.push(`${name(element)} at (${box.left}, ${box.top})-(${box.right}, ${box.bottom})`);
      }
      if (smallest > 0 && element.matches("button") &&
          (box.width < smallest || box.height < smallest)) {
        found.push(`${name(element)} is ${box.width} x ${box.height}`);
      }
    }
    // A box's text may scroll up and down inside it, never sideways.
    for (const body of document.querySelectorAll("dialog[open] .box-body")) {
      if (body.scrollWidth > body.clientWidth) found.push(`a box ${body.scrollWidth} wide`);
    }
    const scroller = document.scrollingElement;
    if (scroller.scrollWidth > scroller.clientWidth || scroller.scrollHeight > scroller.clientHeight) {
      found.push(`the page scrolls: ${scroller.scrollWidth} x ${scroller.scrollHeight}`);
    }
    return found;
  }, touch ? 44 : 0);
}

const kScreens = [
  { name: "a phone upright", viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true },
  { name: "a phone on its side", viewport: { width: 844, height: 390 }, isMobile: true,
    hasTouch: true },
  { name: "a small touch screen", viewport: { width: 320, height: 480 }, isMobile: true,
    hasTouch: true },
  { name: "a small window", viewport: { width: 320, height: 480 } },
];

for (const { name, ...screen } of kScreens) {
  test(`on ${name} the window and every box fit the screen`, async () => {
    const touch = screen.hasTouch === true;
    const browser = await openBrowser(screen);
    try {
      const page = await browser.page("?seed=4");
      const press = (locator) => (touch ? locator.tap() : locator.click());
      const check = async (what) => assert.deepEqual(await misfits(page, touch), [], what);

      await box(page);
      await check("the version question");
      await dismiss(page);
      await box(page);
      await check("the version box");
      await answer(page, "2");
      await page.waitForFunction(() => document.body.dataset.ready === "true");
      assert.equal(await page.locator("#Pad").isVisible(), touch, "the touch keys' showing");
      await check("the window");
      // Square picture pixels (to the browser's 1/64 pixel of layout), and whole multiples of
      // them whenever they are 1x or more.
      const picture = await page.evaluate(() => {
        const canvas = document.getElementById("M");
        const shown = canvas.getBoundingClientRect();
        return { across: shown.width / canvas.width, down: shown.height / canvas.height };
      });
      assert.ok(Math.abs(picture.across - picture.down) < 1e-4, JSON.stringify(picture));
      assert.ok(picture.across < 1 || Number.isInteger(picture.across), JSON.stringify(picture));
      assert.equal(await page.evaluate(() => document.getElementById("PageHeader").offsetHeight <
                                              2 * document.getElementById("CopyLink").offsetHeight),
                   true, "the header in one line");

      await press(page.locator("[data-name=Help1]"));
      await press(page.locator("[data-name=HowtousetheEditor1]"));
      // The editor's help, the longest of the texts, comes in several boxes.
      for (;;) {
        await page.waitForFunction(() => document.querySelector("dialog[open]") !== null ||
                                          document.body.dataset.busy === "false");
        if (await page.locator("dialog[open]").count() === 0) break;
        await check("the editor's help");
        await dismiss(page);
      }

      await press(page.locator("[data-name=File1]"));
      await check("the File menu");
      await press(page.locator("[data-name=Load1]"));
      const load = await box(page);
      await check("the Load dialog");
      await press(load.dialog.locator("button[data-name=Cancel]"));
      await load.dialog.waitFor({ state: "detached" });
      await press(page.locator("[data-name=File1]"));
      await press(page.locator("[data-name=Save1]"));
      const save = await box(page);
      await check("the Save dialog");
      await press(save.dialog.locator("button[data-name=Cancel]"));
      await save.dialog.waitFor({ state: "detached" });

      // The pop-up for the field's last cell, with its deepest sub-menu open.
      const corner = await pagePoint(page, 795, 635);
      if (touch) await page.touchscreen.tap(corner.x, corner.y);
      else await page.mouse.click(corner.x, corner.y);
      await page.locator("#EditMenu").waitFor();
      await press(page.locator("#EditMenu [data-name=Place1]"));
      await press(page.locator("#EditMenu [data-name=Gun1]"));
      await page.locator("#EditMenu [data-name=GunTop1]").waitFor();
      await check("the pop-up and its sub-menus");
    } finally {
      await browser.close();
    }
  });
}

// Phones upright and on their side, a tablet, a laptop's screen and the smallest square room,
// each with the touch keys shown, and the laptop's screen also without them.
const kRooms = [
  [320, 568], [568, 320], [480, 320], [390, 844], [844, 390], [768, 1024], [1280, 800],
  [320, 320],
];

test("at every size the field, the labels, every key and the version's whole name are on the screen, and upright the field is as wide as it", async () => {
  for (const touch of [true, false]) {
    const browser = await openBrowser(touch ? { ...kDesktop, isMobile: true, hasTouch: true }
                                            : kDesktop);
    try {
      for (const [width, height] of touch ? kRooms : [[1280, 800]]) {
        const what = `${width} x ${height}${touch ? " by touch" : ""}`;
        const page = await browser.page();
        await page.setViewportSize({ width, height });
        await page.goto(`${browser.address}?seed=4`);
        await dismiss(page);
        await answer(page, "2");
        await page.waitForFunction(() => document.body.dataset.ready === "true");
        assert.equal(await page.locator("#Pad").isVisible(), touch, what);
        assert.deepEqual(await misfits(page, touch), [], what);
        const shown = await page.evaluate(() => {
          const version = document.getElementById("PageVersion");
          const box = version.getBoundingClientRect();
          const header = document.getElementById("PageHeader").getBoundingClientRect();
          return { name: version.textContent, whole: version.scrollWidth <= version.clientWidth,
                   inHeader: box.left >= header.left && box.right <= header.right,
                   field: document.getElementById("M").getBoundingClientRect().width };
        });
        assert.deepEqual([shown.name, shown.whole, shown.inHeader], ["Level editor", true, true],
                         what);
        if (height > width) {
          assert.equal(shown.field, width, `${what}: the field is ${shown.field} wide`);
        }
      }
    } finally {
      await browser.close();
    }
  }
});
