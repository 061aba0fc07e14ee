// Levels kept in the browser: two tabs saving side by side keep both levels; a save the
// storage fails (full, closed, refused, abandoned, silent) ends in the game's I/O error within
// the deadline and leaves the level kept before as it was; a storage that cannot be read at
// start makes no later save delete anything; a name that could leave the folder is refused; two
// tabs saving one new name at the same moment keep both levels or ask; names are one name in
// whatever Unicode form they are typed.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import {
  answer, bmpPixels, box, browserForFile, canvasPixels, choosePlaceGunRight, dismiss, firstDifference,
  keepSavedLevels, root, runNative, settle, startAs,
} from "./support.mjs";

const browser = browserForFile();

// Places a gun of size 2 facing right on the cell under picture point (x, y).
async function placeGun(page, x, y) {
  await choosePlaceGunRight(page, x, y);
  await answer(page, "2");
  assert.deepEqual(await settle(page), []);
}

// Opens Save's dialog and types name into its field (as fill does: the field's limit applies).
async function openSave(page, name) {
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Save1]").click();
  const dialog = await box(page);
  assert.equal(dialog.title, "Save ToDo List");
  await dialog.dialog.locator("input[data-name=FileName]").fill(name);
  return dialog;
}

// Saves the level as name, answering Yes if asked to replace; returns the download's bytes, the
// question asked (null for none) and the boxes shown after.
async function saveAs(page, name) {
  const dialog = await openSave(page, name);
  const download = page.waitForEvent("download");
  await dialog.dialog.locator("button[data-name=Save]").click();
  await dialog.dialog.waitFor({ state: "detached" });
  // The replace question, when there is one, comes once the save has looked for the name.
  await page.waitForFunction(() => document.querySelector("dialog[open].confirm") !== null ||
                                    document.body.dataset.busy === "false");
  let question = null;
  if (await page.locator("dialog[open].confirm").count() > 0) {
    question = (await box(page)).text;
    await page.locator("dialog[open].confirm button[data-name=Yes]").click();
  }
  const boxes = await settle(page);
  return { bytes: readFileSync(await (await download).path()), question, boxes };
}

// The names the Load dialog lists as saved in this browser, and its notes; the dialog is left
// open when keep is set.
async function loadDialog(page, keep = false) {
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Load1]").click();
  const dialog = await box(page);
  const names = await dialog.dialog.locator('ul[data-folder="/saved"] li').allTextContents();
  const notes = await dialog.dialog.locator(".storage-note").allTextContents();
  if (!keep) {
    await page.keyboard.press("Escape");
    await dialog.dialog.waitFor({ state: "detached" });
  }
  return { names, notes, dialog: dialog.dialog };
}

async function loadSaved(page, name) {
  const { dialog } = await loadDialog(page, true);
  await dialog.locator(`li[data-file="/saved/${name}"]`).dblclick();
  return settle(page);
}

// Starts the page with nothing saved in its storage.
async function freshStorage(page, version) {
  await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("tovalen");
    request.onsuccess = request.onerror = () => resolve();
  }));
  await page.reload();
  await startAs(page, version);
}

// Every record of the page's storage, read directly: {name: bytes as an array}.
function records(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open("tovalen", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("levels");
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const store = db.transaction("levels").objectStore("levels");
      const keys = store.getAllKeys();
      const values = store.getAll();
      values.onsuccess = () => {
        const all = {};
        keys.result.forEach((key, i) => {
          all[key] = Array.from(values.result[i]);
        });
        db.close();
        resolve(all);
      };
    };
  }));
}

test("two tabs of one profile each save a level: both are kept, listed and load in either tab", async () => {
  const seed = 6;
  const first = await browser.page(`?seed=${seed}`);
  await startAs(first, 2);
  const second = await browser.context.newPage();
  await second.goto(browser.address + `?seed=${seed}`);
  await startAs(second, 2);

  await placeGun(second, 105, 105);
  const fromB = await saveAs(second, "fromB");
  const pictureB = await canvasPixels(second);
  // The tab opened first saves after the other: it does not know of fromB.txt, and keeps it.
  await placeGun(first, 305, 405);
  const fromA = await saveAs(first, "fromA");
  const pictureA = await canvasPixels(first);
  assert.deepEqual([fromA.boxes, fromB.boxes], [[], []]);
  assert.equal(await first.locator("#PageStatus").textContent(), "Saved fromA.txt in this browser.");

  const kept = await records(first);
  assert.deepEqual(Object.keys(kept).sort(), ["fromA.txt", "fromB.txt"]);
  assert.deepEqual(Buffer.from(kept["fromA.txt"]), fromA.bytes);
  assert.deepEqual(Buffer.from(kept["fromB.txt"]), fromB.bytes);
  for (const [page, name, picture] of [[first, "fromB.txt", pictureB], [second, "fromA.txt", pictureA]]) {
    assert.deepEqual((await loadDialog(page)).names, ["fromA.txt", "fromB.txt"]);
    assert.deepEqual(await loadSaved(page, name), []);
    assert.equal(firstDifference(await canvasPixels(page), picture), null, name);
  }
  await second.close();
});

// Presses Save in the open Save dialogs of both pages at one moment, by each page's own clock
// (one machine's), well after both are armed.
async function pressSaveTogether(pages) {
  const at = Date.now() + 400;
  await Promise.all(pages.map((page) => page.evaluate((when) => {
    const button = document.querySelector("dialog[open] button[data-name=Save]");
    setTimeout(() => button.click(), when - Date.now());
  }, at)));
}

// What a tab shows once its save has gone as far as it goes alone: "saved" or "asked".
async function saveOutcome(page, name) {
  const handle = await page.waitForFunction((file) => {
    if (document.querySelector("dialog[open].confirm") !== null) return "asked";
    const status = document.getElementById("PageStatus").textContent;
    return status === `Saved ${file} in this browser.` ? "saved" : null;
  }, name);
  return handle.jsonValue();
}

test("two tabs that press Save on one new name at the same moment keep the first level and ask the other", async () => {
  const seed = 17;
  const first = await browser.page(`?seed=${seed}`);
  await startAs(first, 2);
  await freshStorage(first, 2);
  const second = await browser.context.newPage();
  await second.goto(browser.address + `?seed=${seed}`);
  await startAs(second, 2);
  // The two tabs' levels differ, so the record shows whose level was kept.
  await placeGun(second, 105, 105);
  const tabs = [first, second];
  for (let round = 0; round < 20; ++round) {
    const name = `race${round}`;
    for (const tab of tabs) await openSave(tab, name);
    const downloads = tabs.map((tab) => tab.waitForEvent("download", { timeout: 15000 }).catch(() => null));
    await pressSaveTogether(tabs);
    const outcomes = await Promise.all(tabs.map((tab) => saveOutcome(tab, `${name}.txt`)));
    assert.deepEqual([...outcomes].sort(), ["asked", "saved"], `${name}: ${outcomes}`);
    const winner = outcomes.indexOf("saved");
    const loser = tabs[1 - winner];
    const question = await box(loser);
    assert.equal(question.title, "Save ToDo List");
    assert.equal(question.text, `${name}.txt already exists.\nDo you want to replace it?`);
    // No: the dialog comes back with the name typed, and Cancel leaves the other tab's level.
    await question.dialog.locator("button[data-name=No]").click();
    const again = await box(loser);
    assert.equal(await again.dialog.locator("input[data-name=FileName]").inputValue(), name);
    await again.dialog.locator("button[data-name=Cancel]").click();
    assert.deepEqual(await Promise.all(tabs.map((tab) => settle(tab))), [[], []], name);
    const kept = (await records(first))[`${name}.txt`];
    const download = await downloads[winner];
    assert.ok(download !== null, `${name}: the tab that saved offered no download`);
    assert.deepEqual(Buffer.from(kept), readFileSync(await download.path()), name);
  }
  await second.close();
});

test("a name typed in another Unicode form is the same name, and is asked about", async () => {
  const page = await browser.page("?seed=18");
  await startAs(page, 2);
  await freshStorage(page, 2);
  const composed = await saveAs(page, "caf\u00e9");
  assert.deepEqual(composed.boxes, []);
  const dialog = await openSave(page, "cafe\u0301");
  await dialog.dialog.locator("button[data-name=Save]").click();
  const question = await box(page);
  assert.equal(question.text, "caf\u00e9.txt already exists.\nDo you want to replace it?");
  await question.dialog.locator("button[data-name=Yes]").click();
  assert.deepEqual(await settle(page), []);
  assert.deepEqual(Object.keys(await records(page)), ["caf\u00e9.txt"]);
});

test("Load and Save list only the levels the game's filter lets through, and the picker asks for them", async () => {
  const page = await browser.page("?seed=19");
  await startAs(page, 2);
  await freshStorage(page, 2);
  const level = readFileSync(join(root, "Levels", "03-pinwheel.txt"));
  await keepSavedLevels(page, ["a.txt", "B.TXT", "notes.md", "txt", "a.txt.bak", "plain"], level);
  const passing = ["B.TXT", "a.txt"];

  const load = await loadDialog(page, true);
  assert.deepEqual(load.names, passing);
  assert.equal(await load.dialog.locator("#FromFile").getAttribute("accept"), ".txt");
  const shipped = await load.dialog.locator('ul[data-folder="/Levels"] li[data-file]').allTextContents();
  assert.ok(shipped.includes("03-pinwheel.txt"), shipped.join(", "));
  assert.deepEqual(shipped.filter((name) => !/\.txt$/i.test(name)), []);
  await page.keyboard.press("Escape");
  await load.dialog.waitFor({ state: "detached" });

  const save = await openSave(page, "x");
  const offered = await save.dialog.locator('ul[data-folder="/saved"] li[data-file]').allTextContents();
  assert.deepEqual(offered, passing);
  await save.dialog.locator("button[data-name=Cancel]").click();
  assert.deepEqual(await settle(page), []);
});

// Ways the storage can fail a save, each set up in the page just before the save, and the
// name saved: over the level kept before, or beside it. A storage that fails the save's look at
// the name too makes the save ask whether to save anyway (unknown).
const kFailures = [
  {
    // As the browser ends a write that passes the quota: the transaction is aborted, its error
    // a QuotaExceededError. (Chromium's own quota override, Storage.overrideQuotaForOrigin, did
    // not take effect reliably on a page loaded from its kept copy or its cache.)
    name: "a full quota",
    box: "error I/O error 112.",
    as: "more",
    inject: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        Object.defineProperty(transaction, "error", {
          get: () => new DOMException("The quota has been exceeded.", "QuotaExceededError"),
        });
        transaction.abort();
        return request;
      };
    },
  },
  {
    name: "a storage closed under the page",
    as: "keep",
    box: "error I/O error 29.",
    inject: () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (stores, mode) {
        if (mode === "readwrite") throw new DOMException("The database connection is closing.", "InvalidStateError");
        return transaction.call(this, stores, mode);
      };
    },
  },
  {
    name: "a storage that refuses the page",
    as: "keep",
    box: "error File access denied.",
    inject: () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException("Access to storage is not allowed.", "SecurityError");
      };
    },
  },
  {
    // As a browser that blocks the site's data answers: the database does not open at all.
    name: "a storage the browser blocks",
    as: "keep",
    unknown: true,
    box: "error File access denied.",
    inject: () => {
      IDBFactory.prototype.open = function () {
        const request = {};
        setTimeout(() => {
          request.error = new DOMException("The user denied permission to access the database.",
                                           "UnknownError");
          request.onerror?.();
        });
        return request;
      };
    },
  },
  {
    name: "an abandoned transaction",
    as: "keep",
    box: "error I/O error 29.",
    inject: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      };
    },
  },
  {
    name: "a storage that never answers",
    as: "keep",
    box: "error I/O error 29.",
    slow: true,
    inject: () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (stores, mode) {
        if (mode !== "readwrite") return transaction.call(this, stores, mode);
        return { objectStore: () => ({ put: () => ({}) }), abort() {} };
      };
    },
  },
];

test("a save the storage fails ends in the I/O error in time, offers the file and keeps the old level as it was", async () => {
  const seed = 10;
  for (const failure of kFailures) {
    const page = await browser.page(`?seed=${seed}`);
    await startAs(page, 2);
    await freshStorage(page, 2);
    await placeGun(page, 205, 205);
    const kept = await saveAs(page, "keep");
    assert.deepEqual(kept.boxes, [], failure.name);
    const keptPicture = await canvasPixels(page);

    const undo = failure.arrange ? await failure.arrange(page) : await page.evaluate(failure.inject);
    await placeGun(page, 505, 305);
    const started = Date.now();
    const dialog = await openSave(page, failure.as);
    const download = page.waitForEvent("download");
    await dialog.dialog.locator("button[data-name=Save]").click();
    if (failure.as === "keep") {
      const question = await box(page);
      assert.equal(question.text, failure.unknown
        ? "Could not tell whether keep.txt exists: save it anyway?"
        : "keep.txt already exists.\nDo you want to replace it?", failure.name);
      await question.dialog.locator("button[data-name=Yes]").click();
    }
    const error = await box(page);
    const took = Date.now() - started;
    assert.equal(`error ${error.text}`, failure.box, failure.name);
    assert.ok(took < (failure.slow ? 5000 + 3000 : 5000), `${failure.name}: ${took} ms`);
    assert.doesNotMatch(await page.locator("#PageStatus").textContent(), /^Saved/, failure.name);
    const offered = readFileSync(await (await download).path());
    assert.notDeepEqual(offered, kept.bytes, failure.name);
    await dismiss(page);
    // The game answers the next key (the editor refuses it with its message).
    await page.keyboard.press("ArrowUp");
    assert.deepEqual(await settle(page), ["This Feature is only avaliable in the Game version"], failure.name);
    if (typeof undo === "function") await undo();

    await page.reload();
    await startAs(page, 2);
    const stored = await records(page);
    assert.deepEqual(Object.keys(stored), ["keep.txt"], failure.name);
    assert.deepEqual(Buffer.from(stored["keep.txt"]), kept.bytes, failure.name);
    assert.deepEqual((await loadDialog(page)).names, ["keep.txt"], failure.name);
    assert.deepEqual(await loadSaved(page, "keep.txt"), [], failure.name);
    assert.equal(firstDifference(await canvasPixels(page), keptPicture), null, failure.name);
  }
});

test("a storage that cannot be read at start is said so, and a save after it deletes nothing and asks what it could not tell", async () => {
  const seed = 13;
  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, 2);
  await freshStorage(page, 2);
  await saveAs(page, "one");
  await saveAs(page, "two");
  await page.close();

  const kCases = [
    { name: "one failed read at start", reads: 1, save: "three", listed: ["one.txt", "two.txt"],
      asked: null },
    { name: "no read ever works", reads: Infinity, save: "four", listed: null,
      asked: "Could not tell whether four.txt exists: save it anyway?" },
  ];
  for (const c of kCases) {
    const tab = await browser.context.newPage();
    // Reads of the storage fail as many times as the case says; writes still work.
    await tab.addInitScript((reads) => {
      let left = reads === null ? Infinity : reads;
      for (const method of ["getAllKeys", "get", "count"]) {
        const original = IDBObjectStore.prototype[method];
        IDBObjectStore.prototype[method] = function (...args) {
          if (left > 0) {
            --left;
            throw new DOMException("The storage could not be read.", "UnknownError");
          }
          return original.apply(this, args);
        };
      }
    }, Number.isFinite(c.reads) ? c.reads : null);
    await tab.goto(browser.address + `?seed=${seed}`);
    await startAs(tab, 2);
    assert.equal(await tab.locator("#PageStatus").textContent(),
                 "The levels saved in this browser could not be read: The storage could not be read", c.name);
    const listed = await loadDialog(tab);
    if (c.listed === null) {
      assert.deepEqual(listed.names, ["Cannot be read now"], c.name);
      assert.match(listed.notes[0], /^The levels saved in this browser cannot be read now/, c.name);
    } else {
      assert.deepEqual(listed.names, c.listed, c.name);
    }
    const saved = await saveAs(tab, c.save);
    assert.equal(saved.question, c.asked, c.name);
    assert.deepEqual(saved.boxes, [], c.name);
    await tab.close();
  }
  const check = await browser.page(`?seed=${seed}`);
  await startAs(check, 1);
  assert.deepEqual((await loadDialog(check)).names, ["four.txt", "one.txt", "three.txt", "two.txt"]);
});

const kBadNames = [
  "../Levels/02-two-walls", "../../tmp/evil", "a/b", "/saved", "a\\b", "..\\up", "..", ".",
  "nul\u0000x", "tab\tx", "esc\u001bx", "del\u007fx", "c1\u0085x", "n".repeat(256),
  // A lone surrogate is no character: it must not be saved as another one.
  "lone\ud800x", "end\udfff", "\udc00\ud800",
];

test("a save name that could leave the folder is refused as an invalid file name, and nothing is written", async () => {
  const seed = 14;
  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, 2);
  await freshStorage(page, 2);
  let downloads = 0;
  page.on("download", () => ++downloads);

  // The field holds at most 255 characters, as the input box does.
  let dialog = await openSave(page, "n".repeat(300));
  assert.equal((await dialog.dialog.locator("input[data-name=FileName]").inputValue()).length, 255);
  await page.keyboard.press("Escape");
  await settle(page);

  for (const name of kBadNames) {
    dialog = await openSave(page, "x");
    // Set as a script would, past the field's own limits.
    await dialog.dialog.locator("input[data-name=FileName]").evaluate((field, value) => {
      field.value = value;
    }, name);
    await dialog.dialog.locator("button[data-name=Save]").click();
    assert.deepEqual(await settle(page), ["error Invalid filename."], JSON.stringify(name));
  }
  assert.equal(downloads, 0);
  assert.deepEqual(await records(page), {});

  // The shipped level still loads as it is.
  const level = join(root, "Levels/02-two-walls.txt");
  const native = runNative(`seed ${seed}\nanswer 2\nshow\nchoose ${level}\nmenu Load1\npicture p.bmp\n`);
  const expected = bmpPixels(join(native.work, "p.bmp")).pixels;
  native.remove();
  const { dialog: load } = await loadDialog(page, true);
  await load.locator('li[data-file="/Levels/02-two-walls.txt"]').dblclick();
  assert.deepEqual(await settle(page), []);
  assert.equal(firstDifference(await canvasPixels(page), expected), null);
});
