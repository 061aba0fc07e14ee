// The player's record of the levels, kept in this browser apart from the saved levels: for each
// level, whether the player has won it, the fewest key presses of a win, that win's keys (as a
// link's letters, for "Watch my best"), and the length of the level's shortest win once the
// checker has found it. A level is known by its content (a SHA-256 digest of the level file as
// Save writes it), never by its name: a level changed in the editor is another level.
//
// The record keeps at most kMostLevels levels; each write makes its level the newest, and the
// oldest are dropped first. Nothing else is kept: no names, no times, no level files.
//
// start({ transact, linkable }) gives the record's calls; transact(database, store, mode, work)
// is the page's storage transaction (web/storage.js), which settles once the transaction has
// ended, and linkable(keys) says whether keys are a win link's letters (the turn keys' letters
// as the core names them, no more of them than a link may hold).
// Every call settles with the storage's failure when the browser's storage fails it; a write
// that fails leaves the record as it was.
//
//   key(bytes)                 the level's name in the record (a promise of hex text)
//   all()                      every level's entry: a Map from key to
//                              {won, best, keys, shortest}
//   won(bytes, keys)           records a win of the level in those link letters:
//                              {before, after}, its entry before and after (before null)
//   keepShortest(bytes, length) the shortest win's length the checker found, -1 for none
//   clear()                    forgets everything

import { kMostLinkKeys as kMostKeys } from "./links.js";

export const kMostLevels = 1000;

const kDatabase = "tovalen-record";
const kStore = "levels";
// The page's storage transaction and its test of a win's letters, given once by start.
let transact = null;
let linkable = () => false;

// An entry as the storage holds it, or null when it is not one (the storage is the browser's,
// and anything may have been written to it).
function entryOf(value) {
  if (value === null || typeof value !== "object" || typeof value.level !== "string") return null;
  const count = (number) => Number.isInteger(number) && number >= 0 && number <= kMostKeys;
  const won = value.won === true && typeof value.keys === "string" && linkable(value.keys) &&
              value.keys.length === value.best && count(value.best) && value.best > 0;
  const shortest = Number.isInteger(value.shortest) && value.shortest >= -1 &&
                   value.shortest <= kMostKeys ? value.shortest : null;
  return {
    level: value.level,
    won,
    best: won ? value.best : 0,
    keys: won ? value.keys : "",
    shortest,
    order: Number.isSafeInteger(value.order) ? value.order : 0,
  };
}

async function key(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

function run(mode, work) {
  return transact(kDatabase, kStore, mode, work);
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
    }));
  } catch (error) {
    throw refusal ?? error;
  }
}

function modify(store, level, change, refuse) {
  const made = { result: null };
  const request = store.getAll();
  request.onsuccess = () => {
    try {
      const entries = request.result.map(entryOf).filter((entry) => entry !== null);
      const kept = entries.find((entry) => entry.level === level) ?? null;
      const fresh = { level, won: false, best: 0, keys: "", shortest: null, order: 0 };
      const after = change(kept === null ? fresh : { ...kept });
      after.order = entries.reduce((newest, entry) => Math.max(newest, entry.order), 0) + 1;
      store.put(after, level);
      const others = entries.filter((entry) => entry.level !== level)
          .sort((a, b) => a.order - b.order);
      for (const old of others.slice(0, Math.max(0, others.length + 1 - kMostLevels))) {
        store.delete(old.level);
      }
      made.result = { before: kept, after };
    } catch (error) {
      refuse(error);
    }
  };
  return made;
}

async function all() {
  const values = await run("readonly", (store) => store.getAll());
  const entries = new Map();
  for (const entry of values.map(entryOf)) {
    if (entry !== null) entries.set(entry.level, entry);
  }
  return entries;
}

function won(bytes, keys) {
  if (keys.length === 0 || !linkable(keys)) {
    return Promise.reject(new Error("the win's keys are not a link's letters"));
  }
  return update(bytes, (entry) => {
    if (!entry.won || keys.length < entry.best) {
      entry.won = true;
      entry.best = keys.length;
      entry.keys = keys;
    }
    return entry;
  });
}

function keepShortest(bytes, length) {
  return update(bytes, (entry) => {
    entry.shortest = length;
    return entry;
  });
}

function clear() {
  return run("readwrite", (store) => store.clear());
}

export function start(storage) {
  ({ transact, linkable } = storage);
  return { key, all, won, keepShortest, clear };
}
