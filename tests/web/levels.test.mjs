// The levels panel and the player's record: a win of 01 counts and Next level opens 02; the panel
// shows the win, the player's key count and the shortest win's length; a shorter win becomes
// the best and one as short as the shortest says so; a level changed in the editor is another
// level whatever its name; "Watch my best" plays the best win to the win box; a record the
// storage fails to keep is said so while the game plays on; clearing the record empties the
// panel; the record keeps at most its bound of levels; the panel from the keyboard and on a
// phone, over the page without moving the field.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { inflateRawSync } from "node:zlib";

import { checkInPage, crowdedLevel } from "./checker-support.mjs";
import {
  answer, box, browserForFile, canvasPixels, choosePlaceGunRight, dismiss, firstDifference,
  keepSavedLevel, openBrowser, play, root, settle, shippedLevelNames, startAs,
} from "./support.mjs";

const browser = browserForFile();

const shipped = (name) => readFileSync(join(root, "Levels", name));
const kWonMessage = "Well Done You Have Won!!!";
// A win of 01 that is not its shortest: the fire marks toggled first.
const kOwnWin = "GUUUUUUCUUUUUUUUUU";
// The most levels the record keeps.
const kMostLevels = 1000;
// A level's name in the record: the SHA-256 of its file.
const digest = (bytes) => createHash("sha256").update(bytes).digest("hex");
const kFirst = digest(shipped("01-first-shot.txt"));


// A page started in the version given, with nothing saved and no record in its browser.
// beforeStart(page), when given, runs while the start-up questions wait: before the page opens
// the player's record, which it does with the first level (the play layer asks for its entry).
async function freshPage(version, query = "?seed=5", beforeStart = async () => {}) {
  const page = await browser.page(query);
  await page.evaluate(() => Promise.all(["tovalen", "tovalen-record"].map((name) => new Promise(
      (resolve) => {
        const request = indexedDB.deleteDatabase(name);
        request.onsuccess = request.onerror = request.onblocked = () => resolve();
      }))));
  await page.reload();
  await beforeStart(page);
  await startAs(page, version);
  return page;
}

// Opens the panel from its button, unless it is open, and waits until it has listed the levels.
async function openPanel(page) {
  if (await page.locator("#LevelsPanel").isVisible()) return;
  const listed = await page.locator("#LevelsPanel").getAttribute("data-listed");
  await page.locator("#LevelsButton").click();
  await page.waitForFunction((before) => {
    const panel = document.getElementById("LevelsPanel");
    return !panel.hidden && panel.dataset.listed !== undefined && panel.dataset.listed !== before;
  }, listed);
}

// A level's entry in the list ("ShippedLevels" or "SavedLevels"), by its file name.
const entryOf = (page, list, name) => page.locator(`#${list} li[data-level="${name}"]`);

// What an entry shows: {won, best, shortest} from its data, and its words.
async function entryState(page, list, name) {
  const entry = entryOf(page, list, name);
  return {
    won: await entry.getAttribute("data-won"),
    best: await entry.getAttribute("data-best"),
    shortest: await entry.getAttribute("data-shortest"),
    text: await entry.locator(".levels-open").textContent(),
  };
}

// Waits until the entry has its shortest win's length.
async function shortestKnown(page, list, name) {
  await page.waitForFunction(([id, level]) => {
    const entry = document.querySelector(`#${id} li[data-level="${level}"]`);
    return entry !== null && entry.dataset.shortest !== "";
  }, [list, name], { timeout: 120000 });
}

// Chooses an entry of the open panel; the boxes its Load showed.
async function choose(page, list, name) {
  await openPanel(page);
  await entryOf(page, list, name).locator(".levels-open").click();
  await page.locator("#LevelsPanel").waitFor({ state: "hidden" });
  return settle(page);
}

// The level as it stands in the game, as Save would write it.
async function levelNow(page) {
  return Buffer.from(await page.evaluate(
      async () => Array.from((await import(document.querySelector('script[src^="main."]').src)).levelNow())));
}

// The panel's words on the last win, once they say what is asked.
async function winNote(page, pattern) {
  await page.waitForFunction((source) => {
    const note = document.querySelector("#LevelsPanel .levels-win");
    return note !== null && !note.hidden &&
           new RegExp(source).test(note.querySelector(".levels-win-text").textContent);
  }, pattern.source, { timeout: 120000 });
  return page.locator("#LevelsPanel .levels-win-text").textContent();
}

// Every entry of the record's storage, read directly, whatever the page's version that kept
// it: none while there is no record.
function recordEntries(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open("tovalen-record");
    // No record yet: none is made here.
    request.onupgradeneeded = () => request.transaction.abort();
    request.onerror = () => resolve([]);
    request.onsuccess = () => {
      const db = request.result;
      const stores = [...db.objectStoreNames];
      if (stores.length === 0) {
        db.close();
        resolve([]);
        return;
      }
      const all = db.transaction(stores[0]).objectStore(stores[0]).getAll();
      all.onsuccess = () => {
        db.close();
        resolve(all.result);
      };
      all.onerror = () => reject(all.error);
    };
  }));
}

test("a win of 01 shows it won with the key count and the shortest win's length, and Next level opens 02", async () => {
  const page = await freshPage(1);
  await openPanel(page);
  const names = shippedLevelNames();
  assert.deepEqual(await page.locator("#ShippedLevels li").evaluateAll(
      (items) => items.map((item) => item.dataset.level)), names);
  assert.deepEqual(await page.locator("#SavedLevels li").allTextContents(), ["None yet"]);
  for (const name of names) assert.equal((await entryState(page, "ShippedLevels", name)).won, "false");

  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  assert.deepEqual(await levelNow(page), shipped("01-first-shot.txt"));
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18 key presses/);

  await shortestKnown(page, "ShippedLevels", "01-first-shot.txt");
  const won = await entryState(page, "ShippedLevels", "01-first-shot.txt");
  // Once the shortest win is known, the note says how the win compares with it.
  assert.equal(await winNote(page, /shortest/),
               `Won in 18 key presses; the shortest win is ${won.shortest} key presses.`);
  assert.equal(won.won, "true");
  assert.equal(won.best, String(kOwnWin.length));
  const shortest = Number(won.shortest);
  assert.ok(shortest > 0 && shortest < kOwnWin.length, won.shortest);
  assert.match(won.text, new RegExp(`Won.*your best: 18 key presses.*shortest win: ${shortest} key presses`));
  assert.equal((await entryState(page, "ShippedLevels", "02-two-walls.txt")).won, "false");

  await page.locator("#LevelsPanel .levels-copy").click();
  await page.waitForFunction(() => document.getElementById("LevelLink").value.includes("&keys="));
  const [, code, keys] = /^#level=([^&]*)&keys=(.*)$/.exec(
      new URL(await page.locator("#LevelLink").inputValue()).hash);
  assert.equal(keys, kOwnWin);
  assert.deepEqual(inflateRawSync(Buffer.from(code, "base64url")), shipped("01-first-shot.txt"));

  await page.locator("#LevelsPanel .levels-next").click();
  await page.locator("#LevelsPanel").waitFor({ state: "hidden" });
  assert.deepEqual(await settle(page), []);
  assert.deepEqual(await levelNow(page), shipped("02-two-walls.txt"));
});

test("a shorter win becomes the best, one as short as the shortest says so, and Watch my best plays it to the win box", async () => {
  const page = await freshPage(1);
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  // The checker's shortest win, from the page's own check of the level as loaded.
  const report = await checkInPage(page, 120000);
  const shortest = report.lines.find((line) => line.includes(": link keys: ")).split(": ").at(-1);
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18 key presses/);

  await page.locator("#Restart").click();
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  assert.deepEqual(await play(page, shortest), [kWonMessage]);
  assert.equal(await winNote(page, /as short as it gets/),
               `Won in ${shortest.length} key presses, shorter than your best of 18: as short as it gets.`);
  await shortestKnown(page, "ShippedLevels", "01-first-shot.txt");
  const best = await entryState(page, "ShippedLevels", "01-first-shot.txt");
  assert.deepEqual([best.won, best.best, best.shortest],
                   ["true", String(shortest.length), String(shortest.length)]);

  // A longer win after it leaves the best as it is and says nothing of it.
  await page.locator("#Restart").click();
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  assert.equal(await winNote(page, /^Won in 18/),
               `Won in 18 key presses; the shortest win is ${shortest.length} key presses.`);
  assert.equal((await entryState(page, "ShippedLevels", "01-first-shot.txt")).best,
               String(shortest.length));

  await entryOf(page, "ShippedLevels", "01-first-shot.txt").locator(".levels-watch").click();
  const shown = [];
  for (;;) {
    await page.waitForFunction(() => document.querySelector("dialog[open]") !== null ||
                                     document.body.dataset.watch === "done", null, { timeout: 60000 });
    if (await page.locator("dialog[open]").count() === 0) break;
    shown.push((await dismiss(page)).text);
  }
  assert.deepEqual(shown, [kWonMessage]);
  // The game comes back to the player once the replay's last picture has stayed a moment.
  await page.waitForFunction(() => !document.body.dataset.watch && document.body.dataset.busy === "false");
  assert.equal(await page.locator("#WatchStatus").textContent(),
               "The replay has ended: your try is back as you left it.");
  // The replay is no win of the player's.
  const entries = await recordEntries(page);
  assert.deepEqual(entries.filter((entry) => entry.won).map((entry) => entry.best), [shortest.length]);
});

test("a win after the editor changed the level is the changed level's, not 01's, though saved under 01's name", async () => {
  const page = await freshPage(2);
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  // A gun in the bottom right corner, facing the edge: the win's way stays as it was.
  await choosePlaceGunRight(page, 785, 625);
  await answer(page, "2");
  assert.deepEqual(await settle(page), []);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Save1]").click();
  const save = await box(page);
  await save.dialog.locator("input[data-name=FileName]").fill("01-first-shot");
  const download = page.waitForEvent("download");
  await save.dialog.locator("button[data-name=Save]").click();
  await download;
  assert.deepEqual(await settle(page), []);

  await page.reload();
  await startAs(page, 1);
  await openPanel(page);
  assert.deepEqual(await page.locator("#SavedLevels li").evaluateAll(
      (items) => items.map((item) => item.dataset.level)), ["01-first-shot.txt"]);
  assert.deepEqual(await choose(page, "SavedLevels", "01-first-shot.txt"), []);
  assert.notDeepEqual(await levelNow(page), shipped("01-first-shot.txt"));
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18/);
  await page.waitForFunction(() => document.querySelector(
      '#SavedLevels li[data-level="01-first-shot.txt"]')?.dataset.won === "true");
  assert.equal((await entryState(page, "SavedLevels", "01-first-shot.txt")).best, "18");
  assert.equal((await entryState(page, "ShippedLevels", "01-first-shot.txt")).won, "false");
  // Next level offers the shipped 01: the level won is not it.
  await page.locator("#LevelsPanel .levels-next").click();
  assert.deepEqual(await settle(page), []);
  assert.deepEqual(await levelNow(page), shipped("01-first-shot.txt"));
});

test("a record the storage fails to keep is said so, and the game plays on", async () => {
  const page = await freshPage(1);
  // The record's writes meet a full storage; the saved levels' storage is left alone.
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (this.transaction.db.name === "tovalen-record") {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      }
      return put.apply(this, args);
    };
  });
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18/);
  const said = "Your win was not kept in this browser (the browser's storage for this page is " +
               "full). The game plays on.";
  await page.waitForFunction((text) => document.querySelector("#LevelsPanel .levels-problem")
      .textContent.split("\n").includes(text), said);
  assert.equal(await page.locator("dialog[open]").count(), 0);
  // Next level still knows 01 is won, and the game takes the next level's keys.
  await page.locator("#LevelsPanel .levels-next").click();
  assert.deepEqual(await settle(page), []);
  assert.deepEqual(await levelNow(page), shipped("02-two-walls.txt"));
  const before = await canvasPixels(page);
  assert.deepEqual(await play(page, "G"), []);
  assert.notEqual(firstDifference(await canvasPixels(page), before), null);
  assert.deepEqual(await recordEntries(page), []);
});

test("clearing the record empties the panel, in this page and after a reload", async () => {
  const page = await freshPage(1);
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18/);
  await page.waitForFunction(() => document.querySelector(
      '#ShippedLevels li[data-level="01-first-shot.txt"]')?.dataset.won === "true");
  assert.notDeepEqual(await recordEntries(page), []);

  await page.locator("#LevelsPanel .levels-clear").click();
  await page.waitForFunction(() => document.getElementById("PageStatus").textContent ===
                                   "Your record is cleared.");
  const empty = async () => {
    await openPanel(page);
    return page.locator("#LevelsPanel li.levels-entry").evaluateAll((items) => items.map(
        (item) => [item.dataset.level, item.dataset.won, item.dataset.best,
                   item.querySelectorAll(".levels-watch").length]));
  };
  const names = shippedLevelNames();
  const cleared = names.map((name) => [name, "false", "", 0]);
  assert.deepEqual(await empty(), cleared);
  assert.deepEqual(await recordEntries(page), []);
  await page.reload();
  await startAs(page, 1);
  assert.deepEqual(await empty(), cleared);
});

test("a shortest win found just as the record is cleared is not kept in it", async () => {
  const page = await freshPage(1);
  // Once the panel's search has answered, the page's next digest (the level's key, to keep the
  // answer under) is held until the record has been cleared.
  await page.evaluate(() => {
    const digest = crypto.subtle.digest.bind(crypto.subtle);
    let hold = false;
    window.digests = { release: null, pending: 0 };
    crypto.subtle.digest = async (...args) => {
      ++window.digests.pending;
      try {
        if (hold) {
          hold = false;
          await new Promise((release) => {
            window.digests.release = release;
          });
        }
        return await digest(...args);
      } finally {
        --window.digests.pending;
      }
    };
    window.Worker = class extends Worker {
      set onmessage(handler) {
        super.onmessage = (event) => {
          if (event.data.progress === undefined) hold = true;
          handler.call(this, event);
        };
      }
      get onmessage() {
        return super.onmessage;
      }
    };
  });
  await openPanel(page);
  await page.waitForFunction(() => window.digests.release !== null, undefined, { timeout: 120000 });
  await page.locator("#LevelsPanel .levels-clear").click();
  await page.waitForFunction(() => document.getElementById("PageStatus").textContent ===
                                   "Your record is cleared.");
  // What the page does with the answer starts now: every digest it asks for, and the record's
  // storage opened after them, come before the record is read below.
  await page.evaluate(async () => {
    window.digests.release();
    do {
      await new Promise((next) => setTimeout(next, 0));
    } while (window.digests.pending > 0);
    await new Promise((next) => setTimeout(next, 0));
  });
  assert.deepEqual(await recordEntries(page), []);
});

// Writes entries ({key, value}) into the record directly, in one transaction, as anything else
// on the site may: "before", while there is no record, in the shape the page kept it in before
// (one store, "levels", each value under a key of the writer's choosing); "now", into the
// record as the page has made it, whatever its shape (the key is used only by a store that
// keeps keys apart from the values).
function keepRecord(page, when, entries) {
  return page.evaluate(([when, entries]) => new Promise((resolve, reject) => {
    const request = when === "before" ? indexedDB.open("tovalen-record", 1)
                                      : indexedDB.open("tovalen-record");
    request.onupgradeneeded = () => {
      if (when === "before") {
        request.result.createObjectStore("levels");
      } else {
        request.transaction.abort();
      }
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const name = [...db.objectStoreNames][0];
      const transaction = db.transaction(name, "readwrite");
      const store = transaction.objectStore(name);
      for (const { key, value } of entries) {
        if (store.keyPath === null) {
          store.put(value, key);
        } else {
          store.put(value);
        }
      }
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onabort = () => {
        db.close();
        reject(transaction.error);
      };
    };
  }), [when, entries]);
}

// A made-up level's entry, won in three presses, recorded as the order-th write.
function madeUp(number, order = number) {
  const level = number.toString(16).padStart(64, "0");
  return { key: level, value: { level, won: true, best: 3, keys: "UUU", shortest: 3, order } };
}

const numbers = (from, to) => Array.from({ length: to - from + 1 }, (_, at) => from + at);

// Counts from now on the most entries one request of the page read from the record's storage.
function countRecordReads(page) {
  return page.evaluate(() => {
    window.mostRecordRead = 0;
    for (const kind of [IDBObjectStore, IDBIndex]) {
      for (const name of ["getAll", "getAllKeys"]) {
        const original = kind.prototype[name];
        kind.prototype[name] = function (...args) {
          const request = original.apply(this, args);
          const store = this instanceof IDBIndex ? this.objectStore : this;
          if (store.transaction.db.name === "tovalen-record") {
            request.addEventListener("success", () => {
              window.mostRecordRead = Math.max(window.mostRecordRead, request.result.length);
            });
          }
          return request;
        };
      }
    }
  });
}

// Waits until the entry has been won.
function wonShown(page, list, name) {
  return page.waitForFunction(([id, level]) => document.querySelector(
      `#${id} li[data-level="${level}"]`)?.dataset.won === "true", [list, name]);
}

// Waits until every shipped level's shortest win is known.
function shippedShortestKnown(page) {
  return page.waitForFunction(() => {
    const entries = [...document.querySelectorAll("#ShippedLevels li.levels-entry")];
    return entries.length > 0 && entries.every((entry) => entry.dataset.shortest !== "");
  }, null, { timeout: 120000 });
}

async function closePanel(page) {
  if (await page.locator("#LevelsPanel").isVisible()) await page.locator("#LevelsButton").click();
  await page.locator("#LevelsPanel").waitFor({ state: "hidden" });
}

test("the record keeps at most 1,000 levels: a new one drops the level recorded longest ago", async () => {
  // A full record of made-up levels, the first of them the oldest.
  const page = await freshPage(1, undefined, (fresh) => keepRecord(
      fresh, "before", numbers(1, kMostLevels).map((number) => madeUp(number))));
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18/);
  await wonShown(page, "ShippedLevels", "01-first-shot.txt");
  const levels = (await recordEntries(page)).map((entry) => entry.level);
  assert.ok(levels.length <= kMostLevels, String(levels.length));
  assert.equal(levels.includes(madeUp(1).key), false);
  assert.equal(levels.includes(madeUp(kMostLevels).key), true);
  assert.match(await page.locator("#LevelsPanel .levels-note").textContent(),
               /at most 1,000 levels: beyond that, the level recorded longest ago is dropped first/);
});

// Far more entries than the cap, as only something else on the site can have written: the page
// must keep its cap without reading them all (a million of them took every call past the
// storage's deadline), which the count of entries read shows at any size.
const kCrowdedRecord = 5000;

test("a record far beyond its cap is never read whole: the next win is kept, and Clear empties the record but not the saved levels", async () => {
  for (const when of ["before", "now"]) {
    const crowded = (fresh) => keepRecord(fresh, when,
                                          numbers(1, kCrowdedRecord).map((number) => madeUp(number)));
    const page = await freshPage(1, undefined, when === "before" ? crowded : undefined);
    await keepSavedLevel(page, "mine.txt", shipped("02-two-walls.txt"));
    if (when === "now") {
      await openPanel(page);
      await closePanel(page);
      await crowded(page);
    }
    await countRecordReads(page);
    assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), [], when);
    assert.deepEqual(await play(page, kOwnWin), [kWonMessage], when);
    await winNote(page, /^Won in 18/);
    await wonShown(page, "ShippedLevels", "01-first-shot.txt");
    const most = await page.evaluate(() => window.mostRecordRead);
    assert.ok(most <= kMostLevels + 1, `${when}: ${most} entries read at once`);
    const entries = await recordEntries(page);
    assert.ok(entries.length <= kMostLevels, `${when}: ${entries.length} entries kept`);
    assert.equal(entries.find((entry) => entry.level === kFirst)?.best, kOwnWin.length, when);

    await page.locator("#LevelsPanel .levels-clear").click();
    await page.waitForFunction(() => document.getElementById("PageStatus").textContent ===
                                     "Your record is cleared.");
    assert.deepEqual(await recordEntries(page), [], when);
    assert.deepEqual(await page.locator("#SavedLevels li").evaluateAll(
        (items) => items.map((item) => item.dataset.level)), ["mine.txt"], when);
  }
});

test("Clear empties a record the page cannot open, made by something else on the site, and leaves the saved levels", async () => {
  const page = await freshPage(1);
  await keepSavedLevel(page, "mine.txt", shipped("02-two-walls.txt"));
  // A database of the record's name at a later version, with a store of its own.
  await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open("tovalen-record", 9);
    request.onupgradeneeded = () => request.result.createObjectStore("other").put(1, 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      request.result.close();
      resolve();
    };
  }));
  await openPanel(page);
  await page.waitForFunction(() => document.querySelector("#LevelsPanel .levels-problem")
      .textContent.startsWith("Your record could not be read from this browser"));
  await page.locator("#LevelsPanel .levels-clear").click();
  await page.waitForFunction(() => document.getElementById("PageStatus").textContent ===
                                   "Your record is cleared.");
  assert.equal(await page.locator("#LevelsPanel .levels-problem").textContent(), "");
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18/);
  await wonShown(page, "ShippedLevels", "01-first-shot.txt");
  assert.deepEqual((await recordEntries(page)).map((entry) => [entry.level, entry.best]),
                   [[kFirst, kOwnWin.length]]);
  assert.deepEqual(await page.locator("#SavedLevels li").evaluateAll(
      (items) => items.map((item) => item.dataset.level)), ["mine.txt"]);
});

test("an entry counts only under the level it names, and an order at the last safe integer leaves the newest write the newest", async () => {
  // 01 won in 18, and a forged entry under another key that names 01 won in 1.
  const forged = [
    { key: kFirst, value: { level: kFirst, won: true, best: 18, keys: kOwnWin, shortest: null, order: 1 } },
    { key: "f".repeat(64), value: { level: kFirst, won: true, best: 1, keys: "U", shortest: null, order: 2 } },
  ];
  // A record one short of full, its newest entry's order at Number.MAX_SAFE_INTEGER.
  const huge = [...numbers(1, kMostLevels - 2).map((number) => madeUp(number)),
                madeUp(kMostLevels - 1, Number.MAX_SAFE_INTEGER)];
  // The same at 2 ** 52, the highest order the page writes: the next write numbers the record
  // afresh.
  const highest = [...huge.slice(0, -1), madeUp(kMostLevels - 1, 2 ** 52)];
  // The page's own record has a unique index on the level: no forged entry can be written to it.
  for (const [what, when, entries] of [["forged", "before", forged], ["huge order", "before", huge],
    ["huge order", "now", huge], ["highest order", "now", highest]]) {
    const keep = (fresh) => keepRecord(fresh, when, entries);
    const page = await freshPage(1, undefined, when === "before" ? keep : undefined);
    if (when === "now") {
      await openPanel(page);
      await closePanel(page);
      await keep(page);
    }
    await openPanel(page);
    if (what === "forged") {
      assert.equal((await entryState(page, "ShippedLevels", "01-first-shot.txt")).best, "18", what);
    } else {
      await choose(page, "ShippedLevels", "01-first-shot.txt");
      assert.deepEqual(await play(page, kOwnWin), [kWonMessage], what);
      await winNote(page, /^Won in 18/);
    }
    // The panel's searches write each shipped level's shortest win, each the newest write.
    await shippedShortestKnown(page);
    const kept = (await recordEntries(page)).filter((entry) => entry.level === kFirst);
    assert.deepEqual(kept.map((entry) => [entry.won, entry.best]), [[true, 18]], `${what}, ${when}`);
  }
});

test("a search stopped at the page's bounds is too large to check here, never kept, and searched again when asked; an old record's none found is searched again", { timeout: 300000 }, async () => {
  // The record as kept before: 01 with no win found, which its search may have said only
  // because it stopped at its bounds.
  const page = await freshPage(1, undefined, (fresh) => keepRecord(fresh, "before", [
    { key: kFirst, value: { level: kFirst, won: false, best: 0, keys: "", shortest: -1, order: 1 } },
  ]));
  await openPanel(page);
  await shortestKnown(page, "ShippedLevels", "01-first-shot.txt");
  const first = await entryState(page, "ShippedLevels", "01-first-shot.txt");
  assert.ok(Number(first.shortest) > 0, first.text);
  assert.match(first.text, new RegExp(`shortest win: ${first.shortest} key presses`));

  // A level of 500 guns, winnable, whose search runs out of the page's memory.
  const crowded = crowdedLevel(500);
  await keepSavedLevel(page, "crowded.txt", crowded);
  await closePanel(page);
  await openPanel(page);
  await shortestKnown(page, "SavedLevels", "crowded.txt");
  const shown = await entryState(page, "SavedLevels", "crowded.txt");
  assert.match(shown.text, /shortest win: too large to check here/);
  assert.doesNotMatch(shown.text, /none found/);
  assert.deepEqual((await recordEntries(page)).filter((entry) => entry.level === digest(crowded))
      .map((entry) => entry.shortest ?? null).filter((shortest) => shortest !== null), []);
  // Search again: the level is searched once more.
  const workers = [];
  page.on("worker", (worker) => workers.push(worker));
  await entryOf(page, "SavedLevels", "crowded.txt").locator(".levels-search").click();
  await page.waitForFunction(() => document.querySelector('#SavedLevels li[data-level="crowded.txt"]')
      ?.dataset.shortest === "");
  const deadline = Date.now() + 20000;
  while (workers.length === 0) {
    assert.ok(Date.now() < deadline, "no search started");
    await page.waitForTimeout(100);
  }
  await closePanel(page);
});

test("a saved name of 100,000 characters wraps within the panel, which stays within the page", async () => {
  const page = await freshPage(1);
  const name = "n".repeat(100000 - ".txt".length) + ".txt";
  await keepSavedLevel(page, name, shipped("01-first-shot.txt"));
  await openPanel(page);
  const sizes = await page.evaluate(() => {
    const panel = document.getElementById("LevelsPanel");
    const box = panel.getBoundingClientRect();
    return { scrolled: panel.scrollWidth, shown: panel.clientWidth, right: box.right,
             width: innerWidth, page: document.scrollingElement.scrollWidth };
  });
  assert.ok(sizes.scrolled <= sizes.shown && sizes.right <= sizes.width &&
            sizes.page <= sizes.width, JSON.stringify(sizes));
});

test("from the keyboard: Tab reaches the Levels button, Enter opens the list, the arrows move, Escape closes; the field stays put", async () => {
  const page = await freshPage(1);
  const field = await page.locator("#M").boundingBox();
  await page.locator("#M").focus();
  for (let presses = 0; presses < 40; ++presses) {
    if (await page.evaluate(() => document.activeElement.id === "LevelsButton")) break;
    await page.keyboard.press("Tab");
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), "LevelsButton");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.activeElement.closest("#ShippedLevels") !== null);
  assert.equal(await page.locator("#LevelsButton").getAttribute("aria-expanded"), "true");
  assert.equal(await page.locator("#ShippedLevels").getAttribute("role"), "list");
  assert.deepEqual(await page.locator("#LevelsPanel ul").evaluateAll((lists) => lists.map(
      (list) => [list.getAttribute("aria-labelledby") !== null,
                 [...list.children].every((item) => item.tagName === "LI")])), [[true, true], [true, true]]);
  const lives = await page.locator("#Lives").textContent();
  await page.keyboard.press("ArrowDown");
  assert.equal(await page.evaluate(() => document.activeElement.closest("li").dataset.level),
               "02-two-walls.txt");
  assert.equal(await page.evaluate(() => document.body.dataset.busy), "false");
  assert.equal(await page.locator("#Lives").textContent(), lives);
  assert.deepEqual(await page.locator("#M").boundingBox(), field);
  await page.keyboard.press("Escape");
  await page.locator("#LevelsPanel").waitFor({ state: "hidden" });
  assert.equal(await page.evaluate(() => document.activeElement.id), "LevelsButton");
  // Enter on an entry opens its level.
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.activeElement.closest("#ShippedLevels") !== null);
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  await page.locator("#LevelsPanel").waitFor({ state: "hidden" });
  assert.deepEqual(await settle(page), []);
  assert.deepEqual(await levelNow(page), shipped("06-fortress.txt"));
});

// What of the levels panel lies outside the screen, and which of its buttons (and the Levels
// button) are smaller than a finger.
function panelMisfits(page) {
  return page.evaluate(() => {
    const found = [];
    for (const element of document.querySelectorAll("#LevelsPanel, #LevelsPanel button, #LevelsButton")) {
      if (element.getClientRects().length === 0) continue;
      const box = element.getBoundingClientRect();
      if (element.id === "LevelsPanel" && (box.left < 0 || box.top < 0 ||
          box.right > window.innerWidth || box.bottom > window.innerHeight)) {
        found.push(`the panel at ${box.left}, ${box.top}, ${box.right}, ${box.bottom}`);
      }
      if (element.matches("button") && (box.width < 44 || box.height < 44)) {
        found.push(`${element.className || element.id} ${box.width} x ${box.height}`);
      }
    }
    return found;
  });
}

test("on a phone the panel fits the screen over the field, every entry and button at least 44 x 44", async () => {
  const phone = await openBrowser({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  try {
    const page = await phone.page("?seed=5");
    await startAs(page, 1);
    const field = await page.locator("#M").boundingBox();
    await page.locator("#LevelsButton").tap();
    await page.waitForFunction(() => document.querySelectorAll("#ShippedLevels li.levels-entry").length > 0);
    assert.deepEqual(await panelMisfits(page), []);
    assert.deepEqual(await page.locator("#M").boundingBox(), field);
    await entryOf(page, "ShippedLevels", "01-first-shot.txt").locator(".levels-open").tap();
    assert.deepEqual(await settle(page), []);
    assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
    await winNote(page, /^Won in 18/);
    assert.deepEqual(await panelMisfits(page), []);
    assert.deepEqual(await page.locator("#M").boundingBox(), field);
    await page.locator("#LevelsPanel .levels-next").tap();
    assert.deepEqual(await settle(page), []);
    assert.deepEqual(await levelNow(page), shipped("02-two-walls.txt"));
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});

test("a win a hint helped is said so: the record keeps it as the best win and the best unhelped win apart", { timeout: 300000 }, async () => {
  const page = await freshPage(1);
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  await page.locator("#Hint").click();
  await page.waitForFunction(async () => {
    const main = await import(document.querySelector('script[src^="main."]').src);
    return main.playStatus()?.hint.step === "canWin";
  }, null, { timeout: 120000, polling: 100 });
  // The hint's win, 17 keys: helped.
  const helped = "UUUUUUCUUUUUUUUUU";
  assert.deepEqual(await play(page, helped), [kWonMessage]);
  assert.match(await winNote(page, /hint helped/), /^Won in 17 key presses.* A hint helped this win/);
  // A new try is unhelped: its longer win is kept as the best unhelped, the helped one stays the
  // best.
  await page.locator("#Restart").click();
  await page.waitForFunction(() => document.body.dataset.busy === "false");
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  await winNote(page, /^Won in 18/);
  assert.doesNotMatch(await page.locator("#LevelsPanel .levels-win-text").textContent(), /hint/);
  await page.waitForFunction(async (level) => {
    const entries = await new Promise((resolve) => {
      const request = indexedDB.open("tovalen-record");
      request.onsuccess = () => {
        const all = request.result.transaction("entries").objectStore("entries").getAll();
        all.onsuccess = () => {
          request.result.close();
          resolve(all.result);
        };
      };
    });
    const entry = entries.find((each) => each.level === level);
    return entry?.keys === "UUUUUUCUUUUUUUUUU" && entry?.unhelped === "GUUUUUUCUUUUUUUUUU";
  }, kFirst, { polling: 200 });
});

test("the win of the last shipped level not won yet says every shipped level is won, with the record of the set", async () => {
  const names = shippedLevelNames();
  const page = await freshPage(1);
  // Every shipped level but 01 won already, in three key presses each.
  await openPanel(page);
  await closePanel(page);
  await keepRecord(page, "now", names.slice(1).map((name, at) => {
    const level = digest(shipped(name));
    return { key: level, value: { level, won: true, best: 3, keys: "UUU", shortest: 3, order: at + 1 } };
  }));
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  const note = await winNote(page, /every shipped level/);
  assert.match(note, new RegExp(`You have won every shipped level: ${names.length} levels in ` +
                                `${18 + 3 * (names.length - 1)} key presses at your best, ` +
                                `${names.length} of them without a hint\\.$`));
  assert.equal(await page.locator("#LevelsPanel .levels-next").isHidden(), true);
});

test("a win as long as the safest, where the shortest loses a life, reads as the safest win and never as a miss", async () => {
  const page = await freshPage(1);
  await openPanel(page);
  await closePanel(page);
  // The record's shortest win of 01 loses a life; its safest is 18 keys.
  await keepRecord(page, "now", [{ key: kFirst, value: {
    level: kFirst, won: false, best: 0, keys: "", shortest: 16, shortestLost: 1, safest: 18,
    order: 1,
  } }]);
  assert.deepEqual(await choose(page, "ShippedLevels", "01-first-shot.txt"), []);
  assert.deepEqual(await play(page, kOwnWin), [kWonMessage]);
  assert.equal(await winNote(page, /safest/),
               "Won in 18 key presses: the safest win, as the shortest (16) loses a life.");
  assert.match((await entryState(page, "ShippedLevels", "01-first-shot.txt")).text,
               /your best: 18 key presses.*safest win: 18 key presses, the shortest \(16\) loses a life/);
});
