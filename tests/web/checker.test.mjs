// The level checker in the page: its worker's verdicts on a level's bytes and name, its report
// against tovalen-check's on the same bytes, with the level named by what it is, in a panel over
// the page that leaves the field where it is; one worker kept between searches and ended when
// one is cancelled; Cancel, Watch against the native runner's picture, Restart after a death,
// win links in a fresh profile and damaged key presses refused.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { inflateRawSync } from "node:zlib";

import {
  checkInPage, checkNatively, crowdedLevel, levelLink, levelOf, openLevel, searchInPage,
  withoutTime,
} from "./checker-support.mjs";
import {
  answer, bmpPixels, box, browserForFile, canvasPixels, dismiss, firstDifference, keepSavedLevel,
  kWait, openBrowser, pagePoint, play, replayEndOrBox, root, runNative, settle, shippedLevelNames,
  startAs, transcriptBoxes, transcriptLabel,
} from "./support.mjs";

const browser = browserForFile();

const shipped = (name) => readFileSync(join(root, "Levels", name));
const kWonMessage = "Well Done You Have Won!!!";

// The bytes the page checked, as Save would have written them.
async function checkedBytes(page) {
  return Buffer.from(await page.evaluate(
      async () => Array.from((await import(document.querySelector('script[src^="main."]').src)).gameFile("/link/checked.txt"))));
}

// The page's check of the level as it stands against tovalen-check's on the bytes checked, in a
// file named as the page names the level.
async function expectNativeReport(page, what, name) {
  const inPage = await checkInPage(page, 120000);
  const native = checkNatively(await checkedBytes(page), undefined, name);
  assert.deepEqual(withoutTime(inPage.lines), withoutTime(native.lines), what);
  assert.equal(inPage.status, `tovalen-check reports (exit status ${native.status}):`, what);
  return native;
}

// Waits for the replay to play all its keys, pressing OK on each box on the way; the boxes'
// texts in order. The picture the replay ended on is kept for canvasPixels(page, true).
async function watchToEnd(page) {
  const texts = [];
  for (;;) {
    const state = await page.waitForFunction(replayEndOrBox, null, { timeout: 60000 });
    if (await state.jsonValue() === "done") return texts;
    texts.push((await dismiss(page)).text);
  }
}

// Waits for the game to be the player's again after a replay.
function handedBack(page) {
  return page.waitForFunction(() => !document.body.dataset.watch &&
                                    document.body.dataset.busy === "false");
}

// Places something from the editor's pop-up on the cell under picture point (x, y).
async function place(page, x, y, path, ...answers) {
  const point = await pagePoint(page, x, y);
  await page.mouse.click(point.x, point.y);
  const menu = page.locator("#EditMenu");
  await menu.waitFor();
  for (const name of path.slice(0, -1)) await menu.locator(`[data-name=${name}]`).hover();
  await menu.locator(`[data-name=${path.at(-1)}]`).click();
  for (const text of answers) await answer(page, text);
  assert.deepEqual(await settle(page), []);
}

// A level built in the editor: a new map, the ship, the finish and a gun whose fire lies across
// the straight way, two lives.
async function buildLevel(page) {
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=New2]").hover();
  await page.locator("[data-name=New1]").click();
  assert.deepEqual(await settle(page), []);
  await place(page, 45, 305, ["Place1", "Ship1", "ShipRight1"], "3");
  await place(page, 305, 305, ["Place1", "PlaceFinish1"]);
  await place(page, 165, 205, ["Place1", "Gun1", "GunBottom1"], "6");
  await place(page, 45, 305, ["Options1", "SetLives1"], "2");
}

test("every shipped level and a level built in the editor get tovalen-check's report", { timeout: 300000 }, async () => {
  const levels = shippedLevelNames();
  assert.ok(levels.length > 0);
  for (const name of levels) {
    const page = await openLevel(browser, shipped(name));
    const native = await expectNativeReport(page, name, "the link's level");
    assert.equal(native.status, 0, name);
  }
  const page = await browser.page("?seed=4");
  await startAs(page, 2);
  await buildLevel(page);
  const native = await expectNativeReport(page, "the editor's level", "the level being edited");
  assert.ok(native.lines.some((line) => line.includes(": link keys: ")), native.lines.join("\n"));
});

test("Cancel stops a long search, and the page answers keys during it and at once after it", async () => {
  // The start level: hundreds of guns the ship can destroy, far more states than a search of a
  // moment reaches.
  const page = await browser.page("?seed=6");
  await startAs(page, 1);
  await page.locator("#CheckLevel").click();
  await page.waitForFunction(() => /[0-9,]+ states searched/.test(
      document.getElementById("CheckStatus").textContent));
  for (const key of ["c", "v", "g"]) {
    await page.keyboard.press(key);
    await settle(page);
  }
  const lives = await page.locator("#Lives").textContent();
  assert.equal(await page.evaluate(() => document.body.dataset.check), "running");
  await page.locator("#CancelCheck").click();
  assert.equal(await page.evaluate(() => document.body.dataset.check), "cancelled");
  assert.equal(await page.locator("#CheckStatus").textContent(), "The check was cancelled.");
  const before = await canvasPixels(page);
  await page.keyboard.press("g");
  await page.waitForFunction(() => document.body.dataset.busy === "false", null, { timeout: 2000 });
  assert.notEqual(firstDifference(await canvasPixels(page), before), null);
  assert.equal(await page.locator("#Lives").textContent(), lives);
  // A new check runs in a new worker. The keys played since have moved the try, which the check
  // would take from where it stands and may decide at once; Restart puts back the level as
  // opened, whose search is as long as before.
  await page.locator("#Restart").click();
  assert.deepEqual(await settle(page), []);
  await page.locator("#CheckLevel").click();
  await page.waitForFunction(() => document.body.dataset.check === "running");
  await page.locator("#CancelCheck").click();
});

test("the worker takes a level's bytes and name and answers the verdicts as values, with tovalen-check's lines for a file of that name", async () => {
  const page = await browser.page("?seed=3");
  await startAs(page, 1);
  const firstShot = shipped("01-first-shot.txt");
  const firstShotKeys = checkNatively(firstShot).lines.find((line) => line.includes(": link keys: "))
      .split(": ").at(-1);
  const none = { shortest: null, safest: null, problems: [] };
  for (const c of [
    { name: 'my "first" level.txt', bytes: firstShot,
      expected: { ...none, verdict: "winnable", shortestKnown: true,
                  shortest: { keys: firstShotKeys, livesLost: 0 } } },
    // The gun on the finish kills the ship as it wins: the lives lost in all.
    { name: "finish gun.txt", bytes: levelOf([1, 1, 1, 2, 4], [3, 1], { 1: [3, 1, 1, 4, 1] }),
      expected: {
        verdict: "winnable", shortestKnown: true, shortest: { keys: "RR", livesLost: 1 },
        safest: { keys: "RVR", livesLost: 0 },
        problems: [{ text: "1 live gun stands on the finish and kills the ship as it wins (slot 1)",
                     cell: [3, 1], cells: [[3, 1]] }],
      } },
    { name: "wall.txt", bytes: levelOf([1, 1, 0, 1, 4], [1, 3], { 1: [40, 2, 40, 3, 1] }),
      expected: { ...none, verdict: "notWinnable", shortestKnown: true,
                  problems: [{ text: "the ship's gun size 0 is below 1: it never fires",
                               cell: [1, 1], cells: [[1, 1]] }] } },
    { name: "guns outside.txt",
      bytes: levelOf([1, 1, 1, 2, 4], [3, 1], { 2: [0, 5, 1, 4, 1], 7: [41, 9, 1, 4, 1] }),
      expected: { ...none, verdict: "winnable", shortestKnown: true,
                  shortest: { keys: "RR", livesLost: 0 },
                  problems: [{ text: "2 live guns stand outside the grid and never fire (slots 2, 7)",
                               cell: null, cells: [[0, 5], [41, 9]] }] } },
    { name: "letters.txt", bytes: Buffer.from("20\r\nabc\r\n"),
      expected: { ...none, verdict: "badFile", shortestKnown: false } },
  ]) {
    const verdicts = await searchInPage(page, c.bytes, c.name);
    const native = checkNatively(c.bytes, undefined, c.name);
    assert.deepEqual(withoutTime(verdicts.lines), withoutTime(native.lines), c.name);
    assert.deepEqual({ ...verdicts, lines: undefined }, { ...c.expected, lines: undefined }, c.name);
  }
});

// Waits for the worker to end, failing after a while.
async function ended(worker, what) {
  let timer;
  const deadline = new Promise((done, fail) => {
    timer = setTimeout(() => fail(new Error(`${what}: the worker still runs`)), kWait);
  });
  await Promise.race([worker.closed, deadline]).finally(() => clearTimeout(timer));
}

test("one worker answers check after check, and is ended when its check is cancelled or has left it holding much memory", { timeout: 180000 }, async () => {
  const started = [];
  const watch = (page) => page.on("worker", (worker) => {
    worker.closed = new Promise((done) => worker.once("close", done));
    started.push(worker);
  });
  const kept = await openLevel(browser, shipped("03-pinwheel.txt"));
  watch(kept);
  for (let check = 1; check <= 2; ++check) {
    const inPage = await checkInPage(kept);
    assert.equal(inPage.status, "tovalen-check reports (exit status 0):");
    assert.equal(started.length, 1, "the first check's worker answers the next");
    assert.equal(kept.workers().length, 1);
  }

  // A long search cancelled: its worker ends, and with it the memory it held.
  const cancelled = await openLevel(browser, crowdedLevel(500));
  started.length = 0;
  await cancelled.locator("#CheckLevel").click();
  await cancelled.waitForFunction(() => /[0-9,]+ states searched/.test(
      document.getElementById("CheckStatus").textContent));
  await cancelled.locator("#CancelCheck").click();
  assert.equal(started.length, 1);
  await ended(started[0], "after Cancel");
  assert.deepEqual(cancelled.workers(), []);

  // A search that leaves its worker holding far more than a shipped level's: ended once it has
  // answered.
  const large = await openLevel(browser, crowdedLevel(310));
  started.length = 0;
  const inPage = await checkInPage(large, 120000);
  assert.equal(inPage.status, "tovalen-check reports (exit status 0):");
  assert.equal(started.length, 1);
  await ended(started[0], "after a large search");
  assert.deepEqual(large.workers(), []);
});

// Counts the page's workers from its start: how many it has started, how many run (started and
// not yet ended), and the most that ever ran at once.
function countWorkers() {
  const counts = { started: 0, running: 0, most: 0 };
  window.tovalenWorkerCounts = counts;
  window.Worker = class extends window.Worker {
    constructor(...args) {
      super(...args);
      counts.started += 1;
      counts.running += 1;
      counts.most = Math.max(counts.most, counts.running);
    }

    terminate() {
      if (!this.ended) counts.running -= 1;
      this.ended = true;
      super.terminate();
    }
  };
}

test("the player's check and the levels panel's search never run at once: the check goes first, the panel's search after it", { timeout: 180000 }, async () => {
  // Each search may hold the page's whole bound of memory: two at once held twice that.
  const page = await browser.page("?seed=6");
  await page.addInitScript(countWorkers);
  // A saved level whose search runs long, for the levels panel.
  await keepSavedLevel(page, "crowded.txt", crowdedLevel(500));
  await page.reload();
  await startAs(page, 1);
  const counts = () => page.evaluate(() => ({ ...window.tovalenWorkerCounts }));
  await page.locator("#LevelsButton").click();
  // The shipped levels' searches are short; the saved level's is the one under way.
  await page.waitForFunction(() => {
    const entries = [...document.querySelectorAll("#ShippedLevels li.levels-entry")];
    return entries.length > 0 && entries.every((entry) => entry.dataset.shortest !== "") &&
           window.tovalenWorkerCounts.running === 1;
  }, null, { timeout: 120000 });
  // The start level's search is long too.
  await page.locator("#CheckLevel").click();
  await page.waitForFunction(() => /[0-9,]+ states searched/.test(
      document.getElementById("CheckStatus").textContent));
  const during = await counts();
  assert.deepEqual([during.running, during.most], [1, 1], JSON.stringify(during));
  // Once the check has ended, the panel's search starts again.
  await page.locator("#CancelCheck").click();
  await page.waitForFunction((started) => window.tovalenWorkerCounts.started > started &&
                                          window.tovalenWorkerCounts.running === 1,
                             during.started);
  await page.locator("#LevelsButton").click();
  const after = await counts();
  assert.deepEqual([after.running, after.most], [0, 1], JSON.stringify(after));
  // The other tests of this file find nothing saved.
  await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("tovalen");
    request.onsuccess = request.onerror = () => resolve();
  }));
});

test("Watch plays level 06's win as the native runner does, then puts the level back", async () => {
  const bytes = shipped("06-fortress.txt");
  const page = await openLevel(browser, bytes, 2, "?seed=5");
  const native = await expectNativeReport(page, "06-fortress.txt", "the link's level");
  const keys = native.lines.find((line) => line.includes(": link keys: ")).split(": ").at(-1);
  const run = runNative(["seed 5", "answer 1", "show", "choose Levels/06-fortress.txt",
                         "menu Load1", `keys ${keys}`, "picture won.bmp", ""].join("\n"));
  const expected = bmpPixels(join(run.work, "won.bmp"));
  run.remove();
  const before = await canvasPixels(page);

  await page.locator("#Watch").click();
  const shown = await watchToEnd(page);
  assert.equal(shown.at(-1), kWonMessage);
  assert.deepEqual(shown, transcriptBoxes(run.transcript).slice(1));
  assert.equal(firstDifference(await canvasPixels(page, true), expected.pixels), null);
  assert.equal(await page.evaluate(() => window.tovalenReplayEndLabels.Lives),
               transcriptLabel(run.transcript, "Lives"));

  await handedBack(page);
  assert.equal(firstDifference(await canvasPixels(page), before), null);
  assert.equal(await page.locator("#WatchStatus").textContent(),
               "The replay has ended: your level is back as you left it.");
  // Back in the editor version: a key is refused as before.
  await page.keyboard.press("ArrowUp");
  assert.deepEqual(await settle(page), ["This Feature is only avaliable in the Game version"]);
});

test("a new address during Watch stops the replay before the new link's level opens", async () => {
  const next = shipped("04-guard-duty.txt");
  const fresh = await openLevel(browser, next);
  const expected = await canvasPixels(fresh);
  await fresh.close();
  const page = await openLevel(browser, shipped("01-first-shot.txt"));
  await checkInPage(page);
  await page.locator("#Watch").click();
  await page.locator("#PauseWatch").click();
  await page.waitForFunction(() => document.body.dataset.watch === "paused");
  await page.evaluate((hash) => {
    location.hash = hash;
  }, levelLink(next));
  // The new link's level is shown, and no replay is left to play on it.
  const deadline = Date.now() + kWait;
  while (firstDifference(await canvasPixels(page), expected) !== null) {
    assert.ok(Date.now() < deadline, "the new link's level was not shown in time");
    await page.waitForTimeout(100);
  }
  assert.equal(await page.evaluate(() => document.body.dataset.watch ?? null), null);
  assert.equal(await page.locator("#StepWatch").isHidden(), true);
});

test("Pause holds the replay and Step plays one turn at a time", async () => {
  const page = await openLevel(browser, shipped("01-first-shot.txt"));
  await checkInPage(page);
  await page.locator("#Watch").click();
  await page.locator("#PauseWatch").click();
  await page.waitForFunction(() => document.body.dataset.watch === "paused" &&
                                   document.body.dataset.busy === "false");
  const turn = () => page.locator("#WatchStatus").textContent();
  const at = await turn();
  // A paused replay stays where it is: the page plays no turn of its own.
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  assert.equal(await turn(), at);
  await page.locator("#StepWatch").click();
  await page.waitForFunction((text) => document.getElementById("WatchStatus").textContent !== text,
                             at);
  assert.equal(Number(/Turn ([0-9]+)/.exec(await turn())[1]), Number(/Turn ([0-9]+)/.exec(at)[1]) + 1);
  await page.locator("#PauseWatch").click();
  assert.deepEqual(await watchToEnd(page), [kWonMessage]);
  assert.equal(await turn(), "Turn 17 of 17. The replay has ended: your try comes back in a moment.");
  // Back now does not wait for the moment.
  await page.locator("#StopWatch").click();
  await handedBack(page);
});

test("Restart after a death puts back the level as loaded, with its lives, score and zones", async () => {
  const page = await openLevel(browser, shipped("03-pinwheel.txt"));
  const loaded = await canvasPixels(page);
  const labels = async () => [await page.locator("#Lives").textContent(),
                              await page.locator("#ScoreL").textContent()];
  const atLoad = await labels();
  await page.keyboard.press("g");
  await settle(page);
  const shown = [];
  for (const key of [...Array(11).fill("ArrowUp"), ...Array(12).fill("ArrowRight")]) {
    if (shown.includes("Go away and cry cos u r dead!")) break;
    await page.keyboard.press(key);
    shown.push(...(await settle(page)));
  }
  assert.ok(shown.includes("Go away and cry cos u r dead!"), shown.join(", "));
  assert.notDeepEqual(await labels(), atLoad);
  await page.locator("#Restart").click();
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  assert.equal(firstDifference(await canvasPixels(page), loaded), null);
  assert.deepEqual(await labels(), atLoad);
});


test("a player's own win and a checked win as links play the same win in a fresh profile", async () => {
  const page = await openLevel(browser, shipped("01-first-shot.txt"));
  assert.equal(await page.locator("#CopyWin").isDisabled(), true);
  // Not the checker's win: the zones toggled first.
  const own = "GUUUUUUCUUUUUUUUUU";
  assert.deepEqual(await play(page, own), [kWonMessage]);
  await page.locator("#CopyWin").click();
  await page.waitForFunction(() => document.getElementById("LevelLink").value.includes("&keys="));
  const ownLink = await page.locator("#LevelLink").inputValue();
  const [, code, keys] = /^#level=([^&]*)&keys=(.*)$/.exec(new URL(ownLink).hash);
  assert.equal(keys, own);
  assert.deepEqual(inflateRawSync(Buffer.from(code, "base64url")), shipped("01-first-shot.txt"));

  // Restart begins a new try: its keys alone make the link.
  await page.locator("#Restart").click();
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  const native = await expectNativeReport(page, "01-first-shot.txt", "the link's level");
  const checked = native.lines.find((line) => line.includes(": link keys: ")).split(": ").at(-1);
  await page.locator("#CopyWin").click();
  await page.waitForFunction((text) => document.getElementById("LevelLink").value !== text, ownLink);
  const checkedLink = await page.locator("#LevelLink").inputValue();
  assert.ok(checkedLink.endsWith("&keys=" + checked), checkedLink);

  const fresh = await openBrowser();
  try {
    for (const [link, letters, query] of [[ownLink, own, "?seed=9"], [checkedLink, checked, "?seed=10"]]) {
      const other = await fresh.page(query + new URL(link).hash);
      await startAs(other, 1);
      assert.equal(await other.locator("#CheckStatus").textContent(),
                   `This link holds a win of ${letters.length} key presses: Watch plays it.`);
      await other.locator("#Watch").click();
      assert.deepEqual(await watchToEnd(other), [kWonMessage]);
    }
    assert.deepEqual(fresh.errors, []);
  } finally {
    await fresh.close();
  }
});

test("damaged key presses in a link are refused and nothing changes", async () => {
  const page = await openLevel(browser, shipped("02-two-walls.txt"));
  const before = await canvasPixels(page);
  const other = levelLink(shipped("04-guard-duty.txt"));
  for (const [keys, reason] of [
    ["UUXR", "\"X\" is not one of the letters U, D, L, R, C, V and G."],
    ["UUuR", "\"u\" is not one of the letters U, D, L, R, C, V and G."],
    ["U".repeat(10001), "there are 10,001 of them, more than the 10,000 a link may hold."],
    ["", "there are none."],
  ]) {
    await page.evaluate((hash) => {
      location.hash = hash;
    }, `${other}&keys=${keys}`);
    const refusal = await box(page);
    assert.match(refusal.kind, /\berror\b/);
    assert.equal(refusal.text, "The link's key presses are damaged: " + reason);
    await dismiss(page);
    await page.waitForFunction(() => document.body.dataset.busy === "false");
    assert.equal(firstDifference(await canvasPixels(page), before), null, keys.slice(0, 8));
    assert.equal(await page.locator("#Watch").isHidden(), true);
  }
  // The most a link may hold is taken.
  await page.evaluate((hash) => {
    location.hash = hash;
  }, `${other}&keys=${"G".repeat(10000)}`);
  await page.waitForFunction(() => document.getElementById("CheckStatus").textContent.startsWith(
      "This link holds a win of 10,000 key presses"), null, { timeout: kWait });
});

// Where the field is and how large, and whether the page scrolls.
function fieldPlace(page) {
  return page.evaluate(() => {
    const { left, top, width, height } = document.getElementById("M").getBoundingClientRect();
    const scroller = document.scrollingElement;
    return { left, top, width, height,
             scrolls: scroller.scrollWidth > scroller.clientWidth ||
                      scroller.scrollHeight > scroller.clientHeight };
  });
}

test("the report opens as a panel over the page: the field stays, words stay whole, key lines scroll, Close and Report hide and show it", async () => {
  for (const screen of [{ viewport: { width: 320, height: 568 }, isMobile: true, hasTouch: true },
                        { viewport: { width: 1280, height: 800 } }]) {
    const what = `${screen.viewport.width} x ${screen.viewport.height}`;
    const phone = await openBrowser(screen);
    try {
      const page = await openLevel(phone, shipped("06-fortress.txt"), 2);
      const before = await fieldPlace(page);
      assert.equal(await page.locator("#CheckReportPanel").isVisible(), false, what);
      await checkInPage(page, 120000);
      assert.deepEqual(await fieldPlace(page), before, what);
      const panel = await page.evaluate(() => {
        const report = document.getElementById("CheckReport");
        const box = document.getElementById("CheckReportPanel").getBoundingClientRect();
        // Each run of letters in the report as the browser lays it out: a word split over two
        // lines has two boxes.
        const text = report.firstChild;
        const split = [];
        let longest = 0;
        for (const word of text.data.matchAll(/\S+/g)) {
          const range = document.createRange();
          range.setStart(text, word.index);
          range.setEnd(text, word.index + word[0].length);
          if (range.getClientRects().length !== 1) split.push(word[0]);
          longest = Math.max(longest, range.getBoundingClientRect().width);
        }
        report.scrollLeft = report.scrollWidth;
        return { inside: box.left >= 0 && box.top >= 0 && box.right <= innerWidth &&
                         box.bottom <= innerHeight,
                 split, longest, shown: report.clientWidth, scrolled: report.scrollLeft > 0 };
      });
      assert.equal(panel.inside, true, what);
      assert.deepEqual(panel.split, [], what);
      // The win's link keys are one word longer than the panel is wide: it scrolls to them.
      assert.ok(panel.longest > panel.shown && panel.scrolled, `${what}: ${JSON.stringify(panel)}`);
      assert.deepEqual(await fieldPlace(page), before, what);

      const press = (name) => (screen.hasTouch ? page.locator(name).tap()
                                               : page.locator(name).click());
      await press("#CloseReport");
      assert.equal(await page.locator("#CheckReportPanel").isVisible(), false, what);
      assert.deepEqual(await fieldPlace(page), before, what);
      await press("#ShowReport");
      assert.equal(await page.locator("#CheckReportPanel").isVisible(), true, what);
      assert.equal(await page.locator("#ShowReport").isDisabled(), true, what);
      assert.deepEqual(await fieldPlace(page), before, what);
      assert.deepEqual(phone.errors, [], what);
    } finally {
      await phone.close();
    }
  }
});

// Opens 06-fortress.txt through Load's list of shipped levels.
async function loadShipped(page) {
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Load1]").click();
  const load = await box(page);
  await load.dialog.locator('li[data-file="/Levels/06-fortress.txt"]').click();
  await load.dialog.locator("button[data-name=Open]").click();
  assert.deepEqual(await settle(page), []);
}

// Opens the player's own file, named my own level.txt, through Load's "From a file".
async function loadOwnFile(page) {
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Load1]").click();
  const load = await box(page);
  await load.dialog.locator("#FromFile").setInputFiles(
      { name: "my own level.txt", mimeType: "text/plain", buffer: shipped("02-two-walls.txt") });
  assert.deepEqual(await settle(page), []);
}

test("the report names the level by what it is: its file's name, the link's level, the level being edited", async () => {
  for (const [how, version, open, expected] of [
    ["a shipped level loaded in the game", 1, loadShipped, "06-fortress.txt"],
    ["the player's own file loaded in the editor", 2, loadOwnFile, "my own level.txt"],
    ["a link in the game", 1, null, "the link's level"],
    ["a link in the editor, then its lives changed", 2,
     (page) => place(page, 45, 305, ["Options1", "SetLives1"], "7"), "the level being edited"],
  ]) {
    const page = await openLevel(browser, shipped("01-first-shot.txt"), version);
    if (open) await open(page);
    await expectNativeReport(page, how, expected);
  }
});
