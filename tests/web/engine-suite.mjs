// The browser tests that matter most to a player and a designer, written once on the engine
// driver and run in every engine (TOVALEN_ENGINE: chromium, firefox or webkit): the start-up
// boxes, a shipped level won with the native runner's pixels, the editor's pop-up, placing and
// Save and Load through the page's dialogs, a link in a fresh profile, two tabs saving, the
// check's report and Watch, what a check checks and where Restart goes, a replay that hands the
// game back, Undo and Redo against the native runner's pictures, a phone-sized screen that the
// window and its boxes fit, an old level's report closed by a new one, the path layer leaving
// the game's picture as it is, and a hint's three steps with the "no win from here" step's key.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { inflateRawSync } from "node:zlib";

import { checkNatively, kHeadlines, levelLink, withoutTime } from "./checker-support.mjs";
import {
  answer, box, canvasPixels, centre, dismiss, fill, openEngine, picturePoint, press,
  settle, startAs, text, waitFor,
} from "./engines.mjs";
import { layerDrawn } from "./report-support.mjs";
import {
  bmpPixels, firstDifference, replayEndOrBox, root, runNative, transcriptBoxes, transcriptLabel,
} from "./support.mjs";

let browser;
before(async () => {
  browser = await openEngine();
  console.log(`engine: ${browser.version}`);
});
after(async () => {
  await browser?.close();
});

// The page's script threw nothing during the test.
function noPageErrors() {
  assert.deepEqual(browser.errors.splice(0), []);
}

const kWonMessage = "Well Done You Have Won!!!";

test("the start-up questions come as the page's own boxes, a bad answer asks again", async () => {
  const tab = await browser.tab("?seed=11");
  const question = await dismiss(tab);
  assert.equal(question.title, "Tovalen");
  assert.match(question.text, /^Which version of this game would you like to use\?/);
  const wrong = await answer(tab, "abc");
  assert.equal(wrong.title, "Game Version");
  assert.equal(wrong.text, "Please enter your choise here");
  const native = runNative("seed 11\nanswer abc\nanswer 1\nshow\n");
  native.remove();
  const error = await box(tab);
  assert.match(error.kind, /\berror\b/);
  assert.equal("error " + error.text, transcriptBoxes(native.transcript)[1]);
  await dismiss(tab);
  await dismiss(tab);
  // The input box comes with "1" in its field, and Escape gives that default.
  const input = await box(tab);
  assert.equal(await tab.evaluate(() => document.querySelector("dialog[open] input").value), "1");
  await tab.key("Escape");
  await waitFor(tab, () => document.body.dataset.ready === "true");
  assert.equal(await text(tab, "#Lives"), transcriptLabel(native.transcript, "Lives"));
  assert.equal(await text(tab, "#ScoreL"), "Score: 0");
  assert.equal(input.title, "Game Version");
  noPageErrors();
});

// Opens the Load dialog and opens the file listed under path there.
async function loadFromDialog(tab, path) {
  await press(tab, "[data-name=File1]");
  await press(tab, "[data-name=Load1]");
  const dialog = await box(tab);
  assert.equal(dialog.title, "Open Level");
  await press(tab, `dialog[open] li[data-file="${path}"]`);
  await press(tab, "dialog[open] button[data-name=Open]");
  return settle(tab);
}

// The winning keys of the first shipped level by their codes, with the native runner's keys.
const kWinningKeys = [
  ...Array(6).fill(["ArrowUp", 38]), ["KeyC", 67], ...Array(10).fill(["ArrowUp", 38]),
];

test("a shipped level loaded and won with keys draws the native runner's pixels", async () => {
  const seed = 5;
  const native = runNative([`seed ${seed}`, "answer 1", "show", "choose Levels/01-first-shot.txt",
                            "menu Load1", ...kWinningKeys.map(([, key]) => `key ${key}`),
                            "picture won.bmp", ""].join("\n"));
  const expected = bmpPixels(join(native.work, "won.bmp"));
  native.remove();

  const tab = await browser.tab(`?seed=${seed}`);
  await startAs(tab, 1);
  assert.deepEqual(await loadFromDialog(tab, "/Levels/01-first-shot.txt"), []);
  const shown = [];
  for (const [code] of kWinningKeys) {
    await tab.key(code);
    shown.push(...(await settle(tab)));
  }
  assert.deepEqual(shown, transcriptBoxes(native.transcript).slice(1));
  assert.equal(shown.at(-1), kWonMessage);
  assert.equal(firstDifference(await canvasPixels(tab), expected.pixels), null);
  assert.equal(await text(tab, "#ScoreL"), transcriptLabel(native.transcript, "ScoreL"));
  noPageErrors();
});

// In the editor: clicks picture point (x, y) and chooses the path of items in the pop-up that
// opens there, answering the boxes that follow.
async function place(tab, x, y, path, ...answers) {
  const point = await picturePoint(tab, x, y);
  await tab.click(point.x, point.y);
  await centre(tab, "#EditMenu");
  for (const name of path) await press(tab, `#EditMenu [data-name=${name}]`);
  for (const value of answers) await answer(tab, value);
  return point;
}

// Opens Save's dialog, types the name and presses Save; answers Yes to a replace question.
async function saveAs(tab, name) {
  await press(tab, "[data-name=File1]");
  await press(tab, "[data-name=Save1]");
  const dialog = await box(tab);
  assert.equal(dialog.title, "Save ToDo List");
  await fill(tab, "dialog[open] input[data-name=FileName]", name);
  const download = tab.nextDownload();
  await press(tab, "dialog[open] button[data-name=Save]");
  const question = await waitFor(tab, () => document.querySelector("dialog[open].confirm") !== null ||
                                            document.body.dataset.busy === "false");
  if (question && await tab.evaluate(() => document.querySelector("dialog[open].confirm") !== null)) {
    await press(tab, "dialog[open].confirm button[data-name=Yes]");
  }
  const boxes = await settle(tab);
  return { boxes, download: await download };
}

test("the editor's pop-up opens at the click, places a gun with the native pixels, and Save and Load go through the dialogs", async () => {
  const seed = 8;
  const [x, y] = [205, 105];
  const native = runNative(`seed ${seed}\nanswer 2\nshow\nrelease ${x} ${y}\nanswer 3\n` +
                           "menu GunRight1\npicture gun.bmp\nchoose mine\nmenu Save1\n");
  const placed = bmpPixels(join(native.work, "gun.bmp")).pixels;
  const savedBytes = readFileSync(join(native.work, "mine.txt"));
  const loaded = runNative(`seed ${seed}\nanswer 1\nshow\nchoose ${join(native.work, "mine.txt")}\n` +
                           "menu Load1\npicture loaded.bmp\n");
  const afterLoad = bmpPixels(join(loaded.work, "loaded.bmp")).pixels;
  native.remove();
  loaded.remove();

  const tab = await browser.tab(`?seed=${seed}`);
  await startAs(tab, 2);
  const point = await picturePoint(tab, x, y);
  await tab.click(point.x, point.y);
  const menu = await waitFor(tab, () => {
    const shown = document.getElementById("EditMenu");
    if (shown.hidden) return null;
    const { x, y } = shown.getBoundingClientRect();
    return { x, y, entries: Array.from(shown.querySelectorAll(":scope > [data-name]"),
                                       (entry) => entry.dataset.name) };
  });
  assert.ok(Math.abs(menu.x - point.x) <= 1 && Math.abs(menu.y - point.y) <= 1,
            `pop-up at (${menu.x}, ${menu.y}), click at (${point.x}, ${point.y})`);
  assert.deepEqual(menu.entries, ["Place1", "Delete1", "N2", "Options1"]);
  await tab.key("Escape");
  await waitFor(tab, () => document.getElementById("EditMenu").hidden);

  const size = await (async () => {
    await place(tab, x, y, ["Place1", "Gun1", "GunRight1"]);
    return answer(tab, "3");
  })();
  assert.equal(size.title, "New Unit");
  assert.deepEqual(await settle(tab), []);
  assert.equal(firstDifference(await canvasPixels(tab), placed), null);

  const saved = await saveAs(tab, "mine");
  assert.deepEqual(saved.boxes, []);
  assert.equal(await text(tab, "#PageStatus"), "Saved mine.txt in this browser.");
  assert.equal(saved.download.name, "mine.txt");
  assert.deepEqual(saved.download.bytes, savedBytes);

  await tab.goto(browser.address + `?seed=${seed}`);
  await startAs(tab, 1);
  assert.deepEqual(await loadFromDialog(tab, "/saved/mine.txt"), []);
  assert.equal(firstDifference(await canvasPixels(tab), afterLoad), null);
  noPageErrors();
});

test("the page's link for a level is copied, and opens it in a fresh profile with the native pixels", async () => {
  const seed = 4;
  const level = join(root, "Levels/03-pinwheel.txt");
  const native = runNative(`seed ${seed}\nanswer 1\nshow\nchoose ${level}\nmenu Load1\npicture p.bmp\n`);
  const expected = bmpPixels(join(native.work, "p.bmp")).pixels;
  native.remove();

  const tab = await browser.tab(`?seed=${seed}${levelLink(readFileSync(level))}`);
  await startAs(tab, 1);
  assert.deepEqual(await settle(tab), []);
  assert.equal(firstDifference(await canvasPixels(tab), expected), null);
  // The engine's own clipboard takes the link; one that refuses it leaves the link selected in
  // its field, to be copied from there.
  const kClipboards = [
    { name: "the engine's clipboard", status: "Link copied." },
    {
      name: "a clipboard that refuses the page", status: "Link ready: copy it from the field.",
      refuse: () => {
        const refuse = () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError"));
        navigator.clipboard.write = refuse;
        navigator.clipboard.writeText = refuse;
      },
    },
  ];
  let link;
  for (const clipboard of kClipboards) {
    if (clipboard.refuse) await tab.evaluate(clipboard.refuse);
    await tab.evaluate(() => {
      document.getElementById("LevelLink").value = "";
      document.getElementById("PageStatus").textContent = "";
    });
    await press(tab, "#CopyLink");
    link = await waitFor(tab, () => document.getElementById("PageStatus").textContent !== "" &&
                                    document.getElementById("LevelLink").value);
    assert.equal(await text(tab, "#PageStatus"), clipboard.status, clipboard.name);
    assert.equal(await tab.evaluate(() => {
      const field = document.getElementById("LevelLink");
      return field.selectionStart === 0 && field.selectionEnd === field.value.length;
    }), clipboard.refuse !== undefined, `${clipboard.name}: the link selected`);
  }
  const code = new URL(link).hash.slice("#level=".length);
  assert.deepEqual(inflateRawSync(Buffer.from(code, "base64url")), readFileSync(level));
  noPageErrors();

  const fresh = await openEngine();
  try {
    const other = await fresh.tab(`?seed=${seed}` + new URL(link).hash);
    await startAs(other, 1);
    assert.deepEqual(await settle(other), []);
    assert.equal(firstDifference(await canvasPixels(other), expected), null);
    assert.deepEqual(fresh.errors, []);
  } finally {
    await fresh.close();
  }
});

// The names the Load dialog lists as saved in this browser.
async function savedNames(tab) {
  await press(tab, "[data-name=File1]");
  await press(tab, "[data-name=Load1]");
  await box(tab);
  const names = await tab.evaluate(() => Array.from(
      document.querySelectorAll('dialog[open] ul[data-folder="/saved"] li[data-file]'),
      (entry) => entry.textContent));
  await press(tab, "dialog[open] button[data-name=Cancel]");
  await settle(tab);
  return names;
}

test("two tabs of one profile each save a level: both are kept, listed and load in either tab", async () => {
  const seed = 6;
  const first = await browser.tab(`?seed=${seed}`);
  await startAs(first, 2);
  const second = await browser.newTab(`?seed=${seed}`);
  await startAs(second, 2);

  await place(second, 105, 105, ["Place1", "Gun1", "GunRight1"], "2");
  assert.deepEqual(await settle(second), []);
  const fromB = await saveAs(second, "fromB");
  const pictureB = await canvasPixels(second);
  // The tab opened first saves after the other: it does not know of fromB.txt, and keeps it.
  await place(first, 305, 405, ["Place1", "Gun1", "GunRight1"], "2");
  assert.deepEqual(await settle(first), []);
  const fromA = await saveAs(first, "fromA");
  const pictureA = await canvasPixels(first);
  assert.deepEqual([fromA.boxes, fromB.boxes], [[], []]);
  assert.equal(await text(first, "#PageStatus"), "Saved fromA.txt in this browser.");
  for (const [tab, name, picture] of [[first, "fromB.txt", pictureB], [second, "fromA.txt", pictureA]]) {
    assert.deepEqual((await savedNames(tab)).filter((saved) => /^from/.test(saved)),
                     ["fromA.txt", "fromB.txt"]);
    assert.deepEqual(await loadFromDialog(tab, `/saved/${name}`), []);
    assert.equal(firstDifference(await canvasPixels(tab), picture), null, name);
  }
  await second.close();
  noPageErrors();
});

// Waits for the replay to play all its keys, pressing OK on each box on the way; the boxes'
// texts in order. The picture the replay ended on is kept for canvasPixels(tab, true).
async function watchToEnd(tab) {
  const texts = [];
  for (;;) {
    const state = await waitFor(tab, replayEndOrBox, undefined,
                                { timeout: 60000, what: "the replay's end or a box" });
    if (state === "done") return texts;
    texts.push((await dismiss(tab)).text);
  }
}

// Waits for the game to be the player's again after a replay: no replay, the game idle.
function handedBack(tab) {
  return waitFor(tab, () => !document.body.dataset.watch && document.body.dataset.busy === "false",
                 undefined, { what: "the game handed back after the replay" });
}

// Presses Check and waits for the report; its lines.
async function checkReport(tab) {
  await press(tab, "#CheckLevel");
  // Once the press has reached the game (the check it asks for is under way or done), not the
  // report of a check before it.
  const state = await waitFor(tab, () => document.body.dataset.busy === "false" &&
                                         ["done", "failed", "cancelled"].includes(document.body.dataset.check) &&
                                         document.body.dataset.check, undefined,
                              { timeout: 120000, what: "the check's end" });
  assert.equal(state, "done");
  return (await text(tab, "#CheckReport")).split("\n").filter(Boolean);
}

test("the check's report for a shipped level is tovalen-check's, and Watch plays its win with the native pixels", async () => {
  const name = "06-fortress.txt";
  const bytes = readFileSync(join(root, "Levels", name));
  const tab = await browser.tab(`?seed=5${levelLink(bytes)}`);
  await startAs(tab, 2);
  // The report names the level as the page opened it: from the link.
  const native = checkNatively(bytes, undefined, "the link's level");
  const lines = await checkReport(tab);
  assert.deepEqual(withoutTime(lines), withoutTime(native.lines));
  assert.match(await text(tab, "#CheckStatus"), kHeadlines[native.status]);

  const keys = native.lines.find((line) => line.includes(": link keys: ")).split(": ").at(-1);
  const run = runNative(["seed 5", "answer 1", "show", `choose Levels/${name}`, "menu Load1",
                         `keys ${keys}`, "picture won.bmp", ""].join("\n"));
  const expected = bmpPixels(join(run.work, "won.bmp"));
  run.remove();
  const before = await canvasPixels(tab);
  await press(tab, "#Watch");
  const shown = await watchToEnd(tab);
  assert.equal(shown.at(-1), kWonMessage);
  assert.deepEqual(shown, transcriptBoxes(run.transcript).slice(1));
  assert.equal(firstDifference(await canvasPixels(tab, true), expected.pixels), null);
  await handedBack(tab);
  assert.equal(firstDifference(await canvasPixels(tab), before), null);
  assert.equal(await text(tab, "#PageVersion"), "Level editor");
  noPageErrors();
});

// Plays key codes as the player, each once the game is idle; the boxes shown.
async function playCodes(tab, codes) {
  const shown = [];
  for (const code of codes) {
    await tab.key(code);
    shown.push(...(await settle(tab)));
  }
  return shown;
}

const kWinningCodes = kWinningKeys.map(([code]) => code);
// The same win in a link's letters.
const kWinningLetters = "UUUUUUCUUUUUUUUUU";

test("a check during a try checks from here and Restart still goes back to the level as opened; after a win the check is of the level", async () => {
  const bytes = readFileSync(join(root, "Levels", "01-first-shot.txt"));
  const native = checkNatively(bytes, undefined, "the link's level");
  const tab = await browser.tab(`?seed=5&try=1${levelLink(bytes)}`);
  await startAs(tab, 1);
  const opened = await canvasPixels(tab);
  const labels = async () => [await text(tab, "#Lives"), await text(tab, "#ScoreL")];
  const atOpen = await labels();

  // As opened, the check is of the level itself.
  assert.deepEqual(withoutTime(await checkReport(tab)), withoutTime(native.lines));
  assert.equal(await text(tab, "#CheckWhat"), "the link's level, as opened");
  // Mid-way through a try it is of the try, and says so; the checker's lines are its own.
  assert.deepEqual(await playCodes(tab, kWinningCodes.slice(0, 3)), []);
  const fromHere = await checkReport(tab);
  assert.equal(await text(tab, "#CheckWhat"), "the link's level, from your try as it stands");
  assert.equal(await text(tab, "#CheckStatus"), "Winnable from here: shortest win 14 keys, no life lost");
  assert.notEqual(fromHere[0], native.lines[0]);
  assert.match(fromHere[0], /^the link's level: ship at /);
  assert.ok(fromHere.includes("the link's level: winnable in 14 key presses, losing no lives"),
            fromHere.join("\n"));
  // Restart goes back to the level as opened, not to the position checked.
  await press(tab, "#Restart");
  assert.deepEqual(await settle(tab), []);
  assert.equal(firstDifference(await canvasPixels(tab), opened), null);
  assert.deepEqual(await labels(), atOpen);

  // Won, the try is over: the check is of the level as opened, and Restart goes back to it.
  assert.equal((await playCodes(tab, kWinningCodes)).at(-1), kWonMessage);
  assert.deepEqual(withoutTime(await checkReport(tab)), withoutTime(native.lines));
  await press(tab, "#Restart");
  assert.deepEqual(await settle(tab), []);
  assert.equal(firstDifference(await canvasPixels(tab), opened), null);

  // From a position with no win, the report says there is none from here. The same level with
  // its finish outside the grid.
  const lines = bytes.toString().split("\r\n");
  lines[5] = "41";
  const unwinnable = Buffer.from(lines.join("\r\n"));
  const other = await browser.tab(`?seed=5&unwinnable=1${levelLink(unwinnable)}`);
  await startAs(other, 1);
  assert.deepEqual(await playCodes(other, ["ArrowUp"]), []);
  const none = await checkReport(other);
  assert.equal(await text(other, "#CheckStatus"), "Not winnable from here");
  assert.ok(none.includes("the link's level: not winnable: no win possible (the finish is " +
                          "outside the grid, which the ship never leaves)"), none.join("\n"));
  noPageErrors();
});

test("a replay says Watching, takes Space, the right arrow and Escape, and hands the try back when it ends", async () => {
  const bytes = readFileSync(join(root, "Levels", "01-first-shot.txt"));
  const tab = await browser.tab(`?seed=5&replay=1${levelLink(bytes, kWinningLetters)}`);
  await startAs(tab, 1);
  // The player's own try, two keys in.
  assert.deepEqual(await playCodes(tab, ["ArrowUp", "ArrowUp"]), []);
  const tried = await canvasPixels(tab);
  const turn = () => text(tab, "#WatchStatus").then((status) => Number(/^Turn ([0-9]+)/.exec(status)[1]));

  await press(tab, "#Watch");
  await waitFor(tab, () => document.body.dataset.watch === "playing");
  assert.equal(await text(tab, "#PageVersion"), "Watching");
  await tab.key("Space");
  await waitFor(tab, () => document.body.dataset.watch === "paused" && document.body.dataset.busy === "false");
  const at = await turn();
  await tab.key("ArrowRight");
  await waitFor(tab, (at) => document.getElementById("WatchStatus").textContent.startsWith(`Turn ${at + 1} `),
                at, { what: "one step" });
  await tab.key("KeyP");
  assert.deepEqual(await watchToEnd(tab), [kWonMessage]);
  assert.match(await text(tab, "#WatchStatus"), /The replay has ended/);

  // The last picture stays a moment, then the try is back and the game the player's.
  await handedBack(tab);
  assert.equal(await text(tab, "#WatchStatus"), "The replay has ended: your try is back as you left it.");
  assert.equal(await text(tab, "#PageVersion"), "Game");
  assert.equal(firstDifference(await canvasPixels(tab), tried), null);
  assert.deepEqual(await tab.evaluate(() => ["CheckLevel", "Restart", "Watch"].map(
      (id) => document.getElementById(id).disabled)), [false, false, false]);
  assert.equal(await tab.evaluate(() => document.getElementById("MainScr").inert), false);
  assert.deepEqual(await playCodes(tab, ["ArrowUp"]), []);
  assert.notEqual(firstDifference(await canvasPixels(tab), tried), null);
  await press(tab, "[data-name=File1]");
  await centre(tab, "[data-name=Load1]");
  await tab.key("Escape");

  // Escape stops a replay at once.
  const playedOn = await canvasPixels(tab);
  await press(tab, "#Watch");
  await waitFor(tab, () => document.body.dataset.watch === "playing");
  await tab.key("Escape");
  await handedBack(tab);
  assert.equal(await text(tab, "#WatchStatus"), "The replay was stopped: your try is back as you left it.");
  assert.equal(firstDifference(await canvasPixels(tab), playedOn), null);
  noPageErrors();
});

// Keys on the start's level of seed 5 that score and lose every life: the browser's codes and
// the native runner's.
const kUndoKeys = [["ArrowUp", 38], ["ArrowUp", 38], ["ArrowLeft", 37], ["ArrowRight", 39],
                   ["KeyC", 67], ["ArrowDown", 40]];

test("Undo and Redo give back the native runner's picture and labels at each step of a try", async () => {
  const seed = 5;
  const expected = [];
  for (let at = 0; at <= kUndoKeys.length; ++at) {
    const native = runNative([`seed ${seed}`, "answer 1", "show",
                              ...kUndoKeys.slice(0, at).map(([, code]) => `key ${code}`),
                              "picture at.bmp", ""].join("\n"));
    expected.push({ pixels: bmpPixels(join(native.work, "at.bmp")).pixels,
                    lives: transcriptLabel(native.transcript, "Lives"),
                    score: transcriptLabel(native.transcript, "ScoreL") });
    native.remove();
  }
  const tab = await browser.tab(`?seed=${seed}`);
  await startAs(tab, 1);
  await playCodes(tab, kUndoKeys.map(([code]) => code));
  const same = async (at, what) => {
    assert.equal(firstDifference(await canvasPixels(tab), expected[at].pixels), null, what);
    assert.equal(await text(tab, "#Lives"), expected[at].lives, what);
    assert.equal(await text(tab, "#ScoreL"), expected[at].score, what);
    assert.equal(await text(tab, "#KeyCount"), `Keys: ${at}`, what);
  };
  await same(kUndoKeys.length, "after the keys");
  for (let at = kUndoKeys.length - 1; at >= 0; --at) {
    await press(tab, "#Undo");
    await settle(tab);
    await same(at, `undone to key ${at}`);
  }
  for (let at = 1; at <= kUndoKeys.length; ++at) {
    await press(tab, "#Redo");
    await settle(tab);
    await same(at, `redone to key ${at}`);
  }
  noPageErrors();
});

// What of the window and of the open box or menus lies outside the screen, and whether the page
// can scroll.
function misfits(tab) {
  return tab.evaluate(() => {
    const found = [];
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight;
    const shown = (element) => element.getClientRects().length > 0 &&
                               getComputedStyle(element).visibility !== "hidden";
    const name = (element) => element.id || element.dataset.name ||
                              element.textContent.trim().slice(0, 20) || element.tagName;
    const parts = document.querySelectorAll(
        "#PageHeader, #PageHeader > *, #MainMenu1, #MainMenu1 .top, #M, #Lives, #ScoreL, " +
        "#Pad button, dialog[open], dialog[open] :is(button, input, .box-text), .menu, .menu .item");
    for (const element of parts) {
      if (!shown(element)) continue;
      const box = element.getBoundingClientRect();
      if (box.left < -0.5 || box.top < -0.5 || box.right > width + 0.5 || box.bottom > height + 0.5) {
        found.push(`${name(element)} at (${box.left}, ${box.top})-(${box.right}, ${box.bottom})`);
      }
    }
    for (const body of document.querySelectorAll("dialog[open] .box-body")) {
      if (body.scrollWidth > body.clientWidth) found.push(`a box ${body.scrollWidth} wide`);
    }
    const scroller = document.scrollingElement;
    if (scroller.scrollWidth > scroller.clientWidth || scroller.scrollHeight > scroller.clientHeight) {
      found.push(`the page scrolls: ${scroller.scrollWidth} x ${scroller.scrollHeight}`);
    }
    return found;
  });
}

// A phone's screen upright, pressed with the pointer in every engine: Firefox's BiDi and
// MiniBrowser on an X screen emulate no touch screen, and Chromium's taps are the full suite's
// (layout.test.mjs, touch.test.mjs).
const kPhone = { viewport: { width: 390, height: 844 } };

test("on a phone-sized screen the window, its boxes, its menus and the pop-up fit", async () => {
  const phone = await openEngine(kPhone);
  try {
    const tab = await phone.tab("?seed=4");
    const check = async (what) => assert.deepEqual(await misfits(tab), [], what);
    assert.deepEqual(await tab.evaluate(() => [innerWidth, innerHeight]),
                     [kPhone.viewport.width, kPhone.viewport.height]);
    await box(tab);
    await check("the version question");
    await dismiss(tab);
    await box(tab);
    await check("the version box");
    await answer(tab, "2");
    await waitFor(tab, () => document.body.dataset.ready === "true");
    await check("the window");
    const picture = await tab.evaluate(() => {
      const canvas = document.getElementById("M");
      const shown = canvas.getBoundingClientRect();
      return { across: shown.width / canvas.width, down: shown.height / canvas.height };
    });
    assert.ok(Math.abs(picture.across - picture.down) < 1e-4, JSON.stringify(picture));
    assert.equal(await tab.evaluate(() => document.getElementById("PageHeader").offsetHeight <
                                           2 * document.getElementById("CopyLink").offsetHeight),
                 true, "the header in one line");

    await press(tab, "[data-name=File1]");
    await check("the File menu");
    await press(tab, "[data-name=Save1]");
    await box(tab);
    await check("the Save dialog");
    await press(tab, "dialog[open] button[data-name=Cancel]");
    await settle(tab);

    // The pop-up for the field's last cell, with its deepest sub-menu open.
    const corner = await picturePoint(tab, 795, 635);
    await tab.click(corner.x, corner.y);
    await centre(tab, "#EditMenu");
    await press(tab, "#EditMenu [data-name=Place1]");
    await press(tab, "#EditMenu [data-name=Gun1]");
    await centre(tab, "#EditMenu [data-name=GunTop1]");
    await check("the pop-up and its sub-menus");
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});

test("the service worker keeps the site: with the server gone, a reload starts and plays", async () => {
  const seed = 8;
  const native = runNative(`seed ${seed}\nanswer 1\nshow\nkey 37\npicture played.bmp\n`);
  const expected = bmpPixels(join(native.work, "played.bmp")).pixels;
  native.remove();
  const own = await openEngine();
  try {
    const tab = await own.tab(`?seed=${seed}`);
    await startAs(tab, 1);
    await tab.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await waitFor(tab, () => navigator.serviceWorker.controller !== null, undefined,
                  { what: "the service worker controlling the page" });
    await own.stopServing();
    assert.equal(await tab.evaluate(() => fetch("not-in-the-site.txt").then(() => "fetched", () => "failed")),
                 "failed");
    await tab.goto(own.address + `?seed=${seed}`);
    await startAs(tab, 1);
    await tab.key("ArrowLeft");
    assert.deepEqual(await settle(tab), transcriptBoxes(native.transcript).slice(1));
    assert.equal(firstDifference(await canvasPixels(tab), expected), null);
    // That failed fetch is the only error: Firefox reports it as one of the page's, at a time
    // of its own choosing.
    assert.deepEqual(own.errors.filter((error) => !error.includes("not-in-the-site.txt")), []);
  } finally {
    await own.close();
  }
});

// The check panel, the hints and the path layer on 01-first-shot, opened from a link.
const firstShot = readFileSync(join(root, "Levels", "01-first-shot.txt"));

// Each address is new, so that the page loads afresh rather than only following the link.
let firstShotTabs = 0;
async function firstShotTab() {
  const tab = await browser.tab(`?seed=5&tab=${++firstShotTabs}${levelLink(firstShot)}`);
  await startAs(tab, 1);
  return tab;
}

const shownNow = (tab, id) => tab.evaluate((name) => {
  const found = document.getElementById(name);
  return found.getClientRects().length > 0 && getComputedStyle(found).visibility !== "hidden";
}, id);

// Presses Check and waits for the report.
async function checked(tab) {
  await press(tab, "#CheckLevel");
  await waitFor(tab, () => document.body.dataset.busy === "false" &&
                           document.body.dataset.check === "done", undefined,
                { timeout: 60000, what: "the check's report" });
}

// Presses Hint and waits for its step: the hint's words.
async function hinted(tab) {
  const before = await tab.evaluate(() => document.getElementById("HintText").textContent);
  await press(tab, "#Hint");
  await waitFor(tab, (words) => document.body.dataset.hint !== "searching" &&
                                document.body.dataset.busy === "false" &&
                                document.getElementById("HintText").textContent !== words,
                before, { timeout: 60000, what: "the hint's next step" });
  return text(tab, "#HintText");
}

test("a new level closes the old report, and its Watch and win's link no longer act", async () => {
  const tab = await firstShotTab();
  await checked(tab);
  assert.equal(await text(tab, "#CheckStatus"), "Winnable: shortest win 17 keys, no life lost");
  assert.equal(await text(tab, "#CheckWhat"), "the link's level, as opened");
  assert.equal(await shownNow(tab, "Watch"), true);
  assert.equal(await tab.evaluate(() => document.getElementById("CopyWin").disabled), false);
  await tab.evaluate((hash) => {
    location.hash = hash;
  }, levelLink(readFileSync(join(root, "Levels", "04-guard-duty.txt"))));
  await waitFor(tab, () => document.getElementById("CheckReportPanel").hidden &&
                           document.body.dataset.busy === "false", undefined,
                { what: "the old report closed" });
  assert.equal(await shownNow(tab, "Watch"), false);
  assert.equal(await tab.evaluate(() => document.getElementById("ShowReport").disabled), true);
  assert.equal(await tab.evaluate(() => document.getElementById("CopyWin").disabled), true);
  assert.deepEqual((await tab.evaluate(layerDrawn)).drawings, {});
  // A press that reaches the old Watch (one under way as the level changed) plays nothing.
  await tab.evaluate(() => document.getElementById("Watch").click());
  await settle(tab);
  assert.equal(await tab.evaluate(() => document.body.dataset.watch ?? null), null);
  noPageErrors();
});

test("the path layer on and off leaves the game's picture pixel for pixel the same", async () => {
  const tab = await firstShotTab();
  const before = await canvasPixels(tab);
  await checked(tab);
  const on = await tab.evaluate(layerDrawn);
  assert.equal(on.visible, true);
  assert.deepEqual(on.layer, on.picture);
  // The ship's cell before the first key and after each of the 17.
  assert.equal(on.drawings.report.paths[0].points.split(" ").length, 18);
  assert.equal(firstDifference(await canvasPixels(tab), before), null, "with the layer on");
  await press(tab, "#PathSwitch");
  assert.equal(await text(tab, "#PathSwitch"), "Show path");
  assert.equal((await tab.evaluate(layerDrawn)).visible, false);
  assert.equal(firstDifference(await canvasPixels(tab), before), null, "with the layer off");
  await press(tab, "#PathSwitch");
  assert.equal((await tab.evaluate(layerDrawn)).visible, true);
  noPageErrors();
});

test("a hint's three steps on 01-first-shot, and no win from here names the key to go back to", async () => {
  const tab = await firstShotTab();
  const lit = () => tab.evaluate(() => [...document.querySelectorAll("#Pad button.hinted")]
      .map((button) => button.getAttribute("aria-label")));
  const hintDrawn = async () => (await tab.evaluate(layerDrawn)).drawings.hint;
  assert.equal(await hinted(tab), "You can still win from here: 17 keys");
  assert.deepEqual(await lit(), []);
  assert.equal(await hintDrawn(), undefined);
  assert.equal(await hinted(tab), "Next key: Up, then 16 more keys to win");
  assert.deepEqual(await lit(), ["Up"]);
  assert.deepEqual((await hintDrawn()).next.map((mark) => mark.name), ["Up"]);
  assert.equal(await hinted(tab), "The whole win from here: 17 keys, drawn on the field");
  assert.equal((await hintDrawn()).paths[0].points.split(" ").length, 18);
  assert.equal(await shownNow(tab, "HintWatch"), true);
  await press(tab, "#HintWatch");
  await waitFor(tab, () => document.body.dataset.watch !== undefined, undefined,
                { what: "the hint's win played" });
  await tab.key("Escape");
  await waitFor(tab, () => !document.body.dataset.watch && document.body.dataset.busy === "false",
                undefined, { what: "the try handed back" });

  // Up ten times: the ship walks into the guns' fire from the ninth key on and loses its last
  // life at the tenth. After the eighth a win was still possible, and Undo goes back there.
  for (let key = 0; key < 10; ++key) {
    await tab.key("ArrowUp");
    await settle(tab);
  }
  assert.equal(await hinted(tab),
               "No win from here. After key 8 a win was still possible: Undo 2 to go back there");
  await press(tab, "#Undo");
  await settle(tab);
  assert.equal(await hinted(tab),
               "No win from here. After key 8 a win was still possible: Undo 1 to go back there");
  await press(tab, "#Undo");
  await settle(tab);
  assert.match(await hinted(tab), /^You can still win from here: [0-9]+ keys$/);
  noPageErrors();
});
