// The check panel, the hints and the path layer as a player sees them, from the play layer's
// statuses (a stand-in pushes them: report-page.js): the report's headline a player can read,
// its problems on the field and the command-line text behind Details; an old level's report
// closed by a new level, with nothing of it acting there; the path layer on the picture at
// every size and its switch, never changing the game's own pixels; and a hint's three steps.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  doneCheck, fixtureSite, hint, kFirstShotWin, layerDrawn, pathOf, shipOf, shipped, status,
  verdicts,
} from "./report-support.mjs";
import { canvasPixels, firstDifference, kDesktop, openBrowser, startAs } from "./support.mjs";

let site;
let browser;
before(async () => {
  site = fixtureSite();
  browser = await openBrowser(kDesktop, site.folder);
});
after(async () => {
  await browser?.close();
  site?.remove();
});

const firstShot = shipped("01-first-shot.txt");
const firstShotPath = pathOf(shipOf(firstShot), kFirstShotWin);

// A page of the stand-in, started in the game version, with 01-first-shot opened.
async function fixturePage(query = "?seed=3") {
  const page = await browser.page(query);
  await startAs(page, 1);
  await page.evaluate((bytes) => window.tovalenFixture.open(bytes), Array.from(firstShot));
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  return page;
}

const push = (page, pushed) => page.evaluate((given) => window.tovalenFixture.push(given), pushed);
const calls = (page) => page.evaluate(() => window.tovalenFixture.calls.splice(0));
const text = (page, selector) => page.locator(selector).textContent();

test("the report's headline says what a player wants to know, lists the problems on the field and keeps the checker's text behind Details", async () => {
  const page = await fixturePage();
  const lines = ["level1.txt: ship at (20, 24) facing right, 3 lives, gun 3",
                 "level1.txt: winnable: shortest win 17 key presses",
                 "level1.txt: link keys: " + kFirstShotWin];
  const win = (count, livesLost) => ({ keys: "U".repeat(count), livesLost });
  for (const [what, check, headline] of [
    ["a winnable level", doneCheck("01-first-shot.txt", verdicts({
      verdict: "winnable", shortestKnown: true, shortest: win(47, 0), lines,
    })), "Winnable: shortest win 47 keys, no life lost"],
    ["the shortest win loses a life, the safest none", doneCheck("06-fortress.txt", verdicts({
      verdict: "winnable", shortestKnown: true, shortest: win(23, 1), safest: win(24, 0), lines,
    })), "Safest win 24 keys, the shortest (23) loses a life"],
    ["every win loses lives", doneCheck("06-fortress.txt", verdicts({
      verdict: "winnable", shortestKnown: true, shortest: win(23, 2), safest: win(30, 1), lines,
    })), "Safest win 30 keys (loses a life), the shortest (23) loses 2 lives"],
    ["a try that can no longer be won", doneCheck("02-two-walls.txt", verdicts({
      verdict: "notWinnable", shortestKnown: true, lines,
    }), { fromHere: true }), "Not winnable from here"],
    ["a level that cannot be won", doneCheck("02-two-walls.txt", verdicts({
      verdict: "notWinnable", shortestKnown: true, lines,
    })), "Not winnable"],
    ["a level too large for the page", doneCheck("crowded.txt", verdicts({ lines })),
     "Too large to check here: the search reached the page's memory before it knew"],
  ]) {
    await push(page, status({ check: { ...check, state: "searching", states: 1234 } }));
    assert.equal(await text(page, "#CheckStatus"), "Checking\u2026 1,234 states searched.", what);
    assert.equal(await page.locator("#CancelCheck").isVisible(), true, what);
    await push(page, status({ check }));
    assert.equal(await text(page, "#CheckStatus"), headline, what);
    assert.equal(await page.locator("#CheckReportPanel").isVisible(), true, what);
    assert.equal(await page.locator("#CancelCheck").isVisible(), false, what);
    assert.equal(await page.locator("#WatchSafest").isVisible(), check.result.safest !== null,
                 what);
    // The command-line text is there as it came, shown only once Details is opened.
    assert.equal(await text(page, "#CheckReport"), lines.join("\n"), what);
    assert.equal(await page.locator("#CheckReport").isVisible(), false, what);
  }
  await page.locator("#CheckDetails summary").click();
  assert.equal(await page.locator("#CheckReport").isVisible(), true);

  // The problems, each in the list and its cell marked on the field.
  const problems = [{ text: "The finish cannot be reached", cell: [20, 8] },
                    { text: "A gun shoots at the start", cell: [3, 30] },
                    { text: "The level has no gun", cell: null }];
  await push(page, status({ check: doneCheck("05-crossfire.txt", verdicts({
    verdict: "notWinnable", shortestKnown: true, problems, lines }) ) }));
  assert.deepEqual(await page.locator("#CheckProblems li").allTextContents(),
                   ["The finish cannot be reached (20, 8)", "A gun shoots at the start (3, 30)",
                    "The level has no gun"]);
  const drawn = await page.evaluate(layerDrawn);
  const [left, top, width] = drawn.picture;
  const cellAt = ([x, y]) => [left + ((x - 0.5) * 20 * width) / 800,
                              top + ((y - 0.5) * 20 * width) / 800];
  assert.deepEqual(drawn.drawings.report.cells.map((centre) => centre.map(Math.round)),
                   [[20, 8], [3, 30]].map((cell) => cellAt(cell).map(Math.round)));
  // Each button hands its press to the play layer.
  await page.locator("#CloseReport").click();
  await page.locator("#ShowReport").click();
  await page.locator("#CheckLevel").click();
  assert.deepEqual(await calls(page), [["check"]]);
});

test("a new level closes the old report: its Watch, its win's link and its paths no longer act", async () => {
  const page = await fixturePage();
  const result = verdicts({ verdict: "winnable", shortestKnown: true,
                            shortest: { keys: kFirstShotWin, livesLost: 0 },
                            lines: ["level.txt: winnable"] });
  const checked = doneCheck("01-first-shot.txt", result, { shortestPath: firstShotPath });
  const can = { undo: false, redo: false, restart: true, hint: true, check: true, watch: true };
  await push(page, status({ check: { ...checked, state: "searching" }, can }));
  await push(page, status({ check: checked, can }));
  assert.equal(await page.locator("#Watch").isVisible(), true);
  assert.equal(await page.locator("#CopyWin").isDisabled(), false);
  assert.equal((await page.evaluate(layerDrawn)).drawings.report.paths.length, 1);
  await page.locator("#Watch").click();
  assert.deepEqual(await calls(page), [["watchFound", false]]);

  // The next level: whether the layer has cleared its check or not, nothing of it is shown.
  for (const [what, check] of [["the old check still in the status", checked],
                               ["no check", status().check]]) {
    await push(page, status({ opened: 2, check, can }));
    assert.equal(await page.locator("#CheckReportPanel").isVisible(), false, what);
    assert.equal(await page.locator("#Watch").isVisible(), false, what);
    assert.equal(await page.locator("#ShowReport").isDisabled(), true, what);
    assert.equal(await page.locator("#CopyWin").isDisabled(), true, what);
    assert.deepEqual((await page.evaluate(layerDrawn)).drawings, {}, what);
    assert.equal(await page.locator("#PathSwitch").isVisible(), false, what);
    // A press that reaches a hidden Watch (a click already under way) asks nothing.
    await page.evaluate(() => document.getElementById("Watch").click());
    assert.deepEqual(await calls(page), [], what);
    assert.equal(await page.evaluate(() => document.body.dataset.check ?? null), null, what);
  }
  // The new level's own check shows again.
  await push(page, status({ opened: 2, check: { ...checked, state: "searching" }, can }));
  await push(page, status({ opened: 2, check: checked, can }));
  assert.equal(await page.locator("#Watch").isVisible(), true);
  // A link that opens a level with a win shows it at once.
  await push(page, status({ opened: 3, can, check: { ...checked, state: "linked" } }));
  assert.equal(await text(page, "#CheckStatus"),
               "This link holds a win of 17 key presses: Watch plays it.");
  assert.equal(await page.locator("#Watch").isVisible(), true);
});

test("the path layer lies on the picture at every size and its switch hides it, and the game's picture stays pixel for pixel the same", async () => {
  const page = await fixturePage();
  const before = await canvasPixels(page);
  const check = doneCheck("01-first-shot.txt", verdicts({
    verdict: "winnable", shortestKnown: true, shortest: { keys: kFirstShotWin, livesLost: 0 },
    problems: [{ text: "A problem", cell: [20, 8] }] }), { shortestPath: firstShotPath });
  await push(page, status({ check }));
  const shot = async () => page.screenshot({ clip: await page.locator("#M").boundingBox() });
  const withLayer = await shot();
  for (const size of [{ width: 1280, height: 800 }, { width: 390, height: 844 },
                      { width: 700, height: 500 }, kDesktop.viewport]) {
    await page.setViewportSize(size);
    await page.waitForFunction(() => {
      const one = document.getElementById("M").getBoundingClientRect();
      const other = document.getElementById("PathLayer").getBoundingClientRect();
      return one.width > 0 && one.width === other.width;
    });
    const drawn = await page.evaluate(layerDrawn);
    assert.deepEqual(drawn.layer, drawn.picture, JSON.stringify(size));
    assert.equal(drawn.visible, true);
    assert.deepEqual(drawn.drawings.report.paths.map((path) => path.kind), ["path shortest"]);
    // The path's first point is the ship's cell's centre, in the picture's pixels.
    const [x, y] = firstShotPath[0];
    assert.equal(drawn.drawings.report.paths[0].points.split(" ")[0],
                 `${(x - 0.5) * 20},${(y - 0.5) * 20}`);
  }
  assert.equal(firstDifference(await canvasPixels(page), before), null, "with the layer on");
  await page.locator("#PathSwitch").click();
  assert.equal(await text(page, "#PathSwitch"), "Show path");
  assert.equal((await page.evaluate(layerDrawn)).visible, false);
  // Off, the page shows the game's picture alone; on, the layer is over it.
  assert.notDeepEqual(await shot(), withLayer);
  assert.equal(firstDifference(await canvasPixels(page), before), null, "with the layer off");
  // The choice holds for the next drawing.
  await push(page, status({ check: { ...check, state: "linked" } }));
  assert.equal((await page.evaluate(layerDrawn)).visible, false);
  await page.locator("#PathSwitch").click();
  assert.equal(await text(page, "#PathSwitch"), "Hide path");
  assert.deepEqual(await shot(), withLayer);
  assert.equal(firstDifference(await canvasPixels(page), before), null, "with the layer on again");
  // The report's drawing is there while the report is open.
  await page.locator("#CloseReport").click();
  assert.deepEqual((await page.evaluate(layerDrawn)).drawings, {});
  await page.locator("#ShowReport").click();
  assert.equal((await page.evaluate(layerDrawn)).drawings.report.paths.length, 1);
});

test("a hint's three steps: the keys to win, the next key lit on the pad and marked, the whole path with Watch; and no win from here names the key to go back to", async () => {
  const page = await fixturePage();
  await page.locator("#PadSwitch").click();
  const can = { undo: true, redo: false, restart: true, hint: true, check: true, watch: true };
  const path = firstShotPath;
  await push(page, status({ can }));
  const steps = [
    [hint({ step: "searching" }), "Searching\u2026"],
    [hint({ step: "canWin", keysToWin: 17 }), "You can still win from here: 17 keys"],
    [hint({ step: "nextKey", keysToWin: 17, nextKey: "U", path: path.slice(0, 2) }),
     "Next key: Up, then 16 more keys to win"],
    [hint({ step: "path", keysToWin: 17, nextKey: "U", keys: kFirstShotWin, path }),
     "The whole win from here: 17 keys, drawn on the field"],
  ];
  for (const [shown, words] of steps) {
    await page.locator("#Hint").click();
    assert.deepEqual(await calls(page), [["hint"]]);
    await push(page, status({ hint: shown, can }));
    assert.equal(await text(page, "#HintText"), words, shown.step);
    assert.equal(await page.locator("#HintPanel").isVisible(), true, shown.step);
    const lit = await page.locator("#Pad button.hinted").evaluateAll(
        (buttons) => buttons.map((button) => button.getAttribute("aria-label")));
    const drawn = (await page.evaluate(layerDrawn)).drawings.hint;
    if (["nextKey", "path"].includes(shown.step)) {
      assert.deepEqual(lit, ["Up"], shown.step);
      assert.deepEqual(drawn.next.map((mark) => mark.name), ["Up"]);
      assert.equal(drawn.paths[0].points.split(" ").length, shown.path.length, shown.step);
    } else {
      assert.deepEqual(lit, [], shown.step);
      assert.equal(drawn, undefined, shown.step);
    }
    assert.equal(await page.locator("#HintWatch").isVisible(), shown.step === "path");
  }
  await page.locator("#HintWatch").click();
  assert.deepEqual(await calls(page), [["watchFound", false]]);

  for (const [shown, words] of [
    [hint({ step: "noWin", lastWinnableAt: 12, undosToThere: 5 }),
     "No win from here. After key 12 a win was still possible: Undo 5 to go back there"],
    [hint({ step: "noWinAtAll" }), "No win from here, nor from the level as opened"],
    [hint({ step: "notKnown" }),
     "Too large to check here: the search reached the page's memory before it knew"],
  ]) {
    await push(page, status({ hint: shown, can }));
    assert.equal(await text(page, "#HintText"), words, shown.step);
    assert.equal(await page.locator("#Pad button.hinted").count(), 0, shown.step);
  }
  // A new key puts the hint away.
  await push(page, status({ keys: 1, can }));
  assert.equal(await page.locator("#HintPanel").isVisible(), false);
  assert.equal(await page.evaluate(() => document.body.dataset.hint), "none");
  assert.deepEqual(browser.errors, []);
});
