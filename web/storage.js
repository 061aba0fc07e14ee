// Where the page keeps the levels saved in this browser, and how it reads a level file the
// player picks.
//
// Each saved level is one record of IndexedDB, its key the file name and its value the file's
// bytes, written in a transaction of its own: a save touches no other level, a save in another
// tab is never undone, and a save that fails leaves the level kept before exactly as it was.
// Nothing is cached: every list and every read asks the storage afresh. What Save's question
// found under a name is kept only so that its write can check, in its own transaction, that no
// other tab has saved under the name since.
const kDatabase = "tovalen";
const kStore = "levels";
// No call waits longer than this for the browser's storage: the game waits for each one.
const kDeadline = 5000;
// How much of a picked file is read at a time while looking for where the level ends.
const kPiece = 1 << 20;

// What the start-up read met: null, or the reason the levels could not be read.
let startupProblem = null;
// Whether the browser promised to keep the levels: null until it has answered.
let lasting = null;

export const startProblem = () => startupProblem;
export const promisedToKeep = () => lasting;

function timeout() {
  return new DOMException("The browser's storage did not answer in time.", "TimeoutError");
}

// A storage the browser will not open for this page (its site data blocked, or no IndexedDB at
// all) refuses the page, as a folder the player may not write refuses a save on the desktop;
// a full storage stays full.
function notOpened(error) {
  if (error && error.name === "QuotaExceededError") return error;
  const text = error && error.message ? error.message : "The browser's storage cannot be opened.";
  return new DOMException(text, "NotAllowedError");
}

// Runs work(store) in one transaction on the object store storeName of the database, on a
// connection of its own, opened for it (so that the storage's state, its quota included, is
// the browser's of the moment), and settles once the transaction has ended: with the result
// of the request work made once it has committed, or with the failure. A transaction still
// running at the deadline is aborted, so nothing it would have written is kept. The player's
// record (web/record.js) keeps its own database through this too, with a schema of its own:
// {version, upgrade(db, transaction, oldVersion)}, which makes or mends the database's stores
// when it is older than version (by default version 1, with storeName its one store).
export function transactIn(database, storeName, mode, work, schema = null) {
  const { version, upgrade } = schema ?? {
    version: 1, upgrade: (db) => db.createObjectStore(storeName),
  };
  let transaction = null;
  let late = false;
  const done = new Promise((resolve, reject) => {
    let request;
    try {
      request = indexedDB.open(database, version);
    } catch (error) {
      reject(notOpened(error));
      return;
    }
    request.onupgradeneeded = (event) =>
      upgrade(request.result, request.transaction, event.oldVersion);
    request.onerror = () => reject(notOpened(request.error));
    request.onsuccess = () => {
      const db = request.result;
      try {
        if (late) throw timeout();
        transaction = db.transaction(storeName, mode);
        const made = work(transaction.objectStore(storeName));
        transaction.oncomplete = () => resolve(made.result);
        transaction.onabort = () => reject(transaction.error ??
            new DOMException("The browser abandoned the transaction.", "AbortError"));
      } catch (error) {
        reject(error);
      } finally {
        // The connection closes once its transaction has ended.
        db.close();
      }
    };
  });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      late = true;
      try {
        if (transaction) transaction.abort();
      } catch (error) {
        // The transaction had already ended.
      }
      reject(timeout());
    }, kDeadline);
    done.then(resolve, reject).finally(() => clearTimeout(timer));
  });
}

// Deletes the database whole, in one request however much it holds, and settles once it is
// gone, or at the deadline with the failure (the deletion then still happens once the
// connections other tabs hold have closed).
export function deleteDatabase(database) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(timeout()), kDeadline);
    let request;
    try {
      request = indexedDB.deleteDatabase(database);
    } catch (error) {
      clearTimeout(timer);
      reject(notOpened(error));
      return;
    }
    request.onsuccess = () => {
      clearTimeout(timer);
      resolve();
    };
    request.onerror = () => {
      clearTimeout(timer);
      reject(notOpened(request.error));
    };
  });
}

function transact(mode, work) {
  return transactIn(kDatabase, kStore, mode, work);
}

// The names of the saved levels, sorted.
export async function names() {
  const keys = await transact("readonly", (store) => store.getAllKeys());
  return keys.filter((key) => typeof key === "string").sort();
}

// The bytes of the saved level name, or null when there is none.
export async function read(name) {
  const value = await transact("readonly", (store) => store.get(name));
  return value instanceof Uint8Array ? value : null;
}

// What stored() last found under each name, for the write that follows its question: the
// record's bytes, undefined for none, or kUnknown when the storage could not tell.
const asked = new Map();
const kUnknown = Symbol("unknown");

// 1 when a level is saved under name, 0 when none is, -1 when the storage cannot tell.
export async function stored(name) {
  try {
    const value = await transact("readonly", (store) => store.get(name));
    asked.set(name, value);
    return value === undefined ? 0 : 1;
  } catch (error) {
    asked.set(name, kUnknown);
    return -1;
  }
}

// Whether the record value found now is the one seen when the storage was asked.
function sameRecord(value, seen) {
  if (value === undefined || seen === undefined) return value === seen;
  return value instanceof Uint8Array && seen instanceof Uint8Array &&
      value.length === seen.length && value.every((byte, i) => byte === seen[i]);
}

// Keeps bytes as the saved level name, checking in the same transaction that the name is
// still as the save found it: free for a new level (replace false), or holding the record
// stored() last found for a replace (when it could not tell, whatever is there). Settles once
// the transaction has ended: true when the record is committed, false when another tab took
// the name or changed its level in between, so that nothing was written. On a failure, the
// record of that name is as it was.
export function write(name, bytes, replace) {
  const copy = new Uint8Array(bytes);
  const seen = replace ? (asked.has(name) ? asked.get(name) : kUnknown) : undefined;
  // Nothing to compare with: the record is replaced as the player agreed, unread.
  if (seen === kUnknown) {
    return transact("readwrite", (store) => store.put(copy, name)).then(() => true);
  }
  let failure = null;
  return transact("readwrite", (store) => {
    const outcome = { result: false };
    const current = store.get(name);
    current.onsuccess = () => {
      if (!sameRecord(current.result, seen)) return;
      try {
        store.put(copy, name);
        outcome.result = true;
      } catch (error) {
        // Ends the transaction with the browser's own reason, not a plain abort.
        failure = error;
        current.transaction.abort();
      }
    };
    return outcome;
  }).catch((error) => {
    throw failure ?? error;
  });
}

// What a failed write means for the game: "full", "refused" or "failed".
export function failureKind(error) {
  const name = error && error.name;
  if (name === "QuotaExceededError") return "full";
  if (name === "SecurityError" || name === "NotAllowedError") return "refused";
  return "failed";
}

export function reason(error) {
  switch (failureKind(error)) {
    case "full":
      return "the browser's storage for this page is full";
    case "refused":
      return "the browser does not let this page keep files";
    default:
      // Said inside the page's own sentences, so without a full stop of its own.
      return (error && error.message ? error.message : String(error)).replace(/\.$/, "");
  }
}

// At start: asks the browser to keep the levels even when it runs short of room, and reads
// the storage once, so that a storage that cannot be read is known from the start.
export async function start() {
  if (navigator.storage && navigator.storage.persist) {
    // The answer may take as long as the player takes to answer the browser's question.
    navigator.storage.persisted()
        .then((already) => already || navigator.storage.persist())
        .then((granted) => {
          lasting = granted;
        }, () => {
          lasting = false;
        });
  } else {
    lasting = false;
  }
  try {
    await names();
    startupProblem = null;
  } catch (error) {
    startupProblem = reason(error);
  }
}

// The part of a picked file that holds all a level can need of it: up to the end of its
// first `lines` lines, or up to one byte past the first line longer than `longest` bytes
// (its bytes before the LF), so that the game still sees that line is too long. The rest of
// the file is never read.
export async function levelPart(file, lines, longest) {
  const parts = [];
  let ended = 0;
  let lineStart = 0;
  let end = file.size;
  for (let at = 0; at < file.size && end === file.size; at += kPiece) {
    const piece = new Uint8Array(await file.slice(at, at + kPiece).arrayBuffer());
    let from = 0;
    for (;;) {
      const lf = piece.indexOf(10, from);
      const lineEnd = lf < 0 ? at + piece.length : at + lf;
      if (lineEnd - lineStart > longest) {
        end = lineStart + longest + 1;
        break;
      }
      if (lf < 0) break;
      if (++ended === lines) {
        end = at + lf + 1;
        break;
      }
      lineStart = at + lf + 1;
      from = lf + 1;
    }
    parts.push(piece.subarray(0, Math.min(piece.length, end - at)));
  }
  const bytes = new Uint8Array(end);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}
