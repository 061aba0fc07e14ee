// The player's record of the levels, kept in this browser apart from the saved levels: for each
// level, the play layer's entry (play/Record.h: the best win and the best win no hint helped, as
// a link's letters, for "Watch my best"; the rule of what a win changes is the layer's), and the
// levels panel's own: the length of the level's shortest win once the checker has found it in
// full, the lives that win loses, and the length of the safest win when it is another. A level is known by its content (a SHA-256 digest of the level
// file as Save writes it), never by its name: a level changed in the editor is another level.
//
// The record keeps at most kMostLevels levels; each write makes its level the newest, and the
// oldest are dropped first. Nothing else is kept: no names, no times, no level files.
//
// The record is a database of its own, and anything on this site may have written to it, so
// that nothing read from it is trusted and no call's work grows with what it holds: each entry
// is keyed by its order, a whole number from 1 to kMostOrder that each write counts up
// (renumbered from 1 before it would pass kMostOrder, so it never loses precision and the newest
// write is always the newest), with a unique index on its level. Every read and every write first drops
// what lies beyond the cap (the oldest entries, and every key that is no order), by key ranges
// found with a cursor's skips rather than by loading or counting the entries, at most
// kMostDrops of each kind a call, and then reads no more than the kMostLevels newest entries.
// Clear deletes the database whole, in one request.
//
// start({ transact, deleteDatabase, linkable }) gives the record's calls, each record's state its
// own; transact(database,
// store, mode, work, schema) is the page's storage transaction (web/storage.js), which settles
// once the transaction has ended, deleteDatabase(database) deletes a database whole, and
// linkable(keys) says whether keys are a win link's letters (the turn keys' letters as the core
// names them, no more of them than a link may hold).
// Every call settles with the storage's failure when the browser's storage fails it; a write
// that fails leaves the record as it was.
//
//   key(bytes)                 the level's name in the record (a promise of hex text)
//   all()                      every level's entry: a Map from key to
//                              {best, bestUnhelped, shortest, shortestLost, safest}
//   entry(bytes)               the play layer's entry of the level: {best, bestUnhelped}, each
//                              a win's letters or null
//   keep(bytes, {best, bestUnhelped})  keeps the play layer's entry of the level
//   keepShortest(bytes, {length, lost, safest})  the shortest win's length from a search that
//                              ran to its end (-1 when no win exists), the lives it loses, and
//                              the safest win's length when it is another (else null)
//   clear()                    forgets everything
//
// An entry is stored as the page kept it before hints were given: won, best (the best win's
// length) and keys (its letters), with unhelped, the best unhelped win's letters ("" for none);
// an entry without unhelped was kept before any win could be helped, so its best is unhelped.

import { kMostLinkKeys as kMostKeys } from "./links.js";

export const kMostLevels = 1000;

const kDatabase = "tovalen-record";
const kStore = "entries";
const kLevelIndex = "level";
// The record as the page kept it before: one store keyed by the level's digest, its entries
// with an order of their own, and a shortest win kept whether or not its search had ended.
const kOldStore = "levels";
const schema = (linkable) => ({ version: 2, upgrade: (db, transaction) =>
  upgrade(db, transaction, linkable) });
// The highest order: far below where a number loses whole numbers (2 ** 53).
const kMostOrder = 2 ** 52;
// The most entries of each kind one call drops: a record made far larger than the cap shrinks
// over several calls, each well within the storage's deadline, instead of in one that never
// ends in time.
const kMostDrops = 5000;
// Every key that is an order (made when asked, so that a browser without IndexedDB still loads
// this module).
const orders = () => IDBKeyRange.bound(1, kMostOrder);

// An entry as the storage holds it, or null when it is not one (the storage is the browser's,
// and anything may have been written to it).
function entryOf(value, linkable) {
  if (value === null || typeof value !== "object" || typeof value.level !== "string" ||
      !/^[0-9a-f]{64}$/.test(value.level)) {
    return null;
  }
  const count = (number) => Number.isInteger(number) && number >= 0 && number <= kMostKeys;
  const won = value.won === true && typeof value.keys === "string" && linkable(value.keys) &&
              value.keys.length === value.best && count(value.best) && value.best > 0;
  const shortest = Number.isInteger(value.shortest) && value.shortest >= -1 &&
                   value.shortest <= kMostKeys ? value.shortest : null;
  const unhelped = !won ? "" : value.unhelped === undefined ? value.keys
    : typeof value.unhelped === "string" && (value.unhelped === "" || linkable(value.unhelped))
      ? value.unhelped : "";
  const length = (number) => (count(number) ? number : null);
  return {
    level: value.level,
    won,
    best: won ? value.best : 0,
    keys: won ? value.keys : "",
    unhelped,
    shortest,
    shortestLost: shortest !== null && shortest >= 0 ? length(value.shortestLost) : null,
    safest: shortest !== null && shortest >= 0 ? length(value.safest) : null,
    order: value.order,
  };
}

// An entry as the record's callers see it.
function shownEntry(entry) {
  return {
    best: entry.won ? entry.keys : null,
    bestUnhelped: entry.won && entry.unhelped !== "" ? entry.unhelped : null,
    shortest: entry.shortest,
    shortestLost: entry.shortestLost,
    safest: entry.safest,
  };
}

// Makes the record's store, and takes into it what the record kept before: the entries kept
// under the level they name, the newest kMostLevels of them, renumbered in their order. Their
// shortest wins are left out, to be searched again: that record kept -1 for a search that
// stopped at its bounds as for a level no win exists for, and cannot tell which. A store
// larger than the cap is no record the page kept: none of it is taken, and it is left unread.
function upgrade(db, transaction, linkable) {
  const store = db.createObjectStore(kStore, { keyPath: "order" });
  store.createIndex(kLevelIndex, "level", { unique: true });
  if (!db.objectStoreNames.contains(kOldStore)) return;
  const old = transaction.objectStore(kOldStore);
  // Whether it holds more than the cap and one: a cursor past them, not a count of them all.
  const cursor = old.openKeyCursor();
  let moved = false;
  cursor.onsuccess = () => {
    if (cursor.result !== null && !moved) {
      moved = true;
      cursor.result.advance(kMostLevels + 1);
      return;
    }
    // Left as it is: dropping so many entries would hold the upgrade up far past the storage's
    // deadline, and Clear deletes it with the rest of the database.
    if (cursor.result !== null) return;
    const keys = old.getAllKeys();
    const values = old.getAll();
    values.onsuccess = () => {
      db.deleteObjectStore(kOldStore);
      const taken = values.result.map((value, at) => {
        const entry = value !== null && typeof value === "object" && value.level === keys.result[at]
          ? entryOf(value, linkable) : null;
        const order = entry !== null && Number.isFinite(value.order) ? value.order : 0;
        return entry === null ? null : { ...entry, shortest: null, order };
      }).filter((entry) => entry !== null).sort((a, b) => a.order - b.order).slice(-kMostLevels);
      taken.forEach((entry, at) => store.put({ ...entry, order: at + 1 }));
    };
  };
}

async function key(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// The part of range below key: for a range that has a lower bound, from it.
function below(range, key) {
  return range.lower === undefined ? IDBKeyRange.upperBound(key, true)
                                   : IDBKeyRange.bound(range.lower, key, range.lowerOpen, true);
}

// Drops the first kMostDrops entries of range (all of them when it holds no more), then calls
// then().
function dropFirst(store, range, then) {
  const cursor = store.openKeyCursor(range);
  let moved = false;
  cursor.onsuccess = () => {
    if (cursor.result === null) {
      if (moved) store.delete(range);
    } else if (!moved) {
      moved = true;
      cursor.result.advance(kMostDrops);
      return;
    } else {
      store.delete(below(range, cursor.result.key));
    }
    then();
  };
}

// Drops what lies beyond the cap, at most kMostDrops entries of each kind: keys that are no
// order (below 1; above kMostOrder, which every key that is no number is too), then the oldest
// orders past the most newest. Calls then() once its drops are asked for. Nothing here counts
// or walks more entries than the cap and kMostDrops, however many the store holds.
function trim(store, most, then) {
  dropFirst(store, IDBKeyRange.upperBound(1, true), () => {
    dropFirst(store, IDBKeyRange.lowerBound(kMostOrder, true), () => {
      // The newest entry past the most kept, if any: it and all before it go.
      const cursor = store.openKeyCursor(orders(), "prev");
      let moved = false;
      cursor.onsuccess = () => {
        if (cursor.result === null) {
          then();
        } else if (!moved) {
          moved = true;
          cursor.result.advance(most);
        } else {
          dropFirst(store, IDBKeyRange.bound(1, cursor.result.key), then);
        }
      };
    });
  });
}

// Calls then(values) with the kMostLevels newest entries as stored, oldest first, reading no
// others.
function newest(store, then) {
  const cursor = store.openKeyCursor(orders(), "prev");
  let moved = false;
  cursor.onsuccess = () => {
    if (cursor.result !== null && !moved) {
      moved = true;
      cursor.result.advance(kMostLevels - 1);
      return;
    }
    const from = cursor.result === null ? orders()
                                        : IDBKeyRange.bound(cursor.result.key, kMostOrder);
    const values = store.getAll(from);
    values.onsuccess = () => then(values.result);
  };
}

// Calls then(order), the order of the newest entry (0 for none).
function newestOrder(store, then) {
  const cursor = store.openKeyCursor(orders(), "prev");
  cursor.onsuccess = () => then(cursor.result === null ? 0 : cursor.result.key);
}

// Numbers the kMostLevels newest entries from 1 in their order, dropping the rest; calls
// then(order), the newest's.
function renumber(store, then) {
  newest(store, (values) => {
    store.delete(orders());
    values.forEach((value, at) => store.put({ ...value, order: at + 1 }));
    then(values.length);
  });
}

function modify(store, level, change, refuse, linkable) {
  const made = { result: null };
  const guarded = (step) => (...values) => {
    try {
      step(...values);
    } catch (error) {
      refuse(error);
    }
  };
  trim(store, kMostLevels, guarded(() => {
    const found = store.index(kLevelIndex).get(level);
    found.onsuccess = guarded(() => {
      const value = found.result;
      const kept = value === undefined ? null : entryOf(value, linkable);
      if (value !== undefined) store.delete(value.order);
      const fresh = { level, won: false, best: 0, keys: "", unhelped: "", shortest: null,
                      shortestLost: null, safest: null };
      const after = change(kept === null ? fresh : { ...kept });
      const keep = guarded((order) => {
        const next = Math.floor(order) + 1;
        if (next > kMostOrder) {
          renumber(store, keep);
          return;
        }
        after.order = next;
        store.put(after);
        trim(store, kMostLevels, () => {});
        made.result = { before: kept, after };
      });
      newestOrder(store, keep);
    });
  }));
  return made;
}

export function start(storage) {
  // The page's storage calls and its test of a win's letters.
  const { transact, deleteDatabase, linkable } = storage;

  // Runs work(store) in one transaction on the record's store, once the store is known to be the
  // record's: a store or index made otherwise (by anything else on this site) fails the call
  // until Clear deletes it.
  function run(mode, work) {
    return transact(kDatabase, kStore, mode, (store) => {
      const index = store.index(kLevelIndex);
      if (store.keyPath !== "order" || store.autoIncrement || index.keyPath !== "level" ||
          !index.unique) {
        throw new DOMException("The record in this browser is not one this page keeps: " +
                               "Clear my record starts it afresh.", "DataError");
      }
      return work(store);
    }, schema(linkable));
  }

  // Changes the level's entry in one transaction: change(entry) gives the entry to keep, from
  // the one kept (a fresh one when there is none). The level becomes the newest, and the oldest
  // levels beyond the most the record keeps are dropped.
  async function update(bytes, change) {
    const level = await key(bytes);
    // A request refused inside the transaction's own callback aborts it; the refusal, not the
    // abort, is the failure to report.
    let refusal = null;
    try {
      return await run("readwrite", (store) => modify(store, level, change, (error) => {
        refusal = error;
        store.transaction.abort();
      }, linkable));
    } catch (error) {
      throw refusal ?? error;
    }
  }

  function all() {
    return run("readwrite", (store) => {
      const made = { result: new Map() };
      trim(store, kMostLevels, () => newest(store, (values) => {
        for (const entry of values.map((value) => entryOf(value, linkable))) {
          if (entry !== null) made.result.set(entry.level, shownEntry(entry));
        }
      }));
      return made;
    });
  }

  async function entry(bytes) {
    const level = await key(bytes);
    return run("readonly", (store) => {
      const made = { result: { best: null, bestUnhelped: null } };
      const found = store.index(kLevelIndex).get(level);
      found.onsuccess = () => {
        const kept = found.result === undefined ? null : entryOf(found.result, linkable);
        if (kept !== null) made.result = shownEntry(kept);
      };
      return made;
    });
  }

  // The play layer's entry: its best win, and its best unhelped win (null for none).
  function keep(bytes, { best, bestUnhelped }) {
    const usable = (keys) => keys === null || (keys.length > 0 && linkable(keys));
    if (best === null || !usable(best) || !usable(bestUnhelped)) {
      return Promise.reject(new Error("the win's keys are not a link's letters"));
    }
    return update(bytes, (entry) => {
      entry.won = true;
      entry.best = best.length;
      entry.keys = best;
      entry.unhelped = bestUnhelped ?? "";
      return entry;
    });
  }

  function keepShortest(bytes, { length, lost = null, safest = null }) {
    return update(bytes, (entry) => {
      entry.shortest = length;
      entry.shortestLost = lost;
      entry.safest = safest;
      return entry;
    });
  }

  function clear() {
    return deleteDatabase(kDatabase);
  }

  return { key, all, entry, keep, keepShortest, clear };
}
