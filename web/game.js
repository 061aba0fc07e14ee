// The game: the one module that names tovalen.wasm's exports. It creates the program, keeps its
// event queue (the game handles one event at a time, each call waiting for the one before it),
// makes every call into it and reads and writes its files. The body's data-busy says whether
// any event is waiting, for anything (the tests among them) that must wait until the game is
// idle.
import { compiled } from "./program.js";
import createTovalen from "./tovalen.js";

// The program's instance, from the program compiled as it arrived (program.js).
function instantiateWasm(failed) {
  return (imports, receive) => {
    compiled.then((module) => Promise.all([WebAssembly.instantiate(module, imports), module]))
        .then(([instance, module]) => receive(instance, module), failed);
    return {};
  };
}

let program = null;
// The checker's verdicts' names, from the form's description.
let verdictNames = [];
let queue = Promise.resolve();
let pending = 0;
let ended = false;
let isRunning = false;
// The version chosen at start-up, 1 the game or 2 the editor; 0 until then.
let chosenVersion = 0;
// Told when a call into the game fails.
let stopped = () => {};

// Queues call after every event given so far; the promise settles once it has run.
export function send(call) {
  ++pending;
  document.body.dataset.busy = "true";
  const next = queue.then(() => (ended ? undefined : call())).finally(() => {
    if (--pending === 0) document.body.dataset.busy = "false";
  });
  queue = next.catch((error) => stopped(error));
  return next;
}

const later = (name, types = [], args = []) =>
  program.ccall(name, "number", types, args, { async: true });
const now = (name, types = [], args = []) => program.ccall(name, "number", types, args);

// Makes the folders of path that are not there yet.
function makeFolders(path) {
  let at = "";
  for (const part of path.split("/").filter(Boolean)) {
    at += "/" + part;
    if (!program.FS.analyzePath(at).exists) program.FS.mkdir(at);
  }
}

export const files = {
  write(path, bytes) {
    makeFolders(path.slice(0, path.lastIndexOf("/")));
    program.FS.writeFile(path, bytes);
  },
  read: (path) => program.FS.readFile(path),
  exists: (path) => program.FS.analyzePath(path).exists,
  remove(path) {
    if (program.FS.analyzePath(path).exists) program.FS.unlink(path);
  },
  makeFolders,
  // The files of folder whose names pass test, sorted; none when the folder cannot be read.
  list(folder, test) {
    let names = [];
    try {
      names = program.FS.readdir(folder);
    } catch (error) {
      return [];
    }
    return names.filter((name) => name !== "." && name !== ".." && test(name) &&
                                  program.FS.isFile(program.FS.stat(folder + "/" + name).mode))
        .sort();
  },
};

// Makes the program and gives the form's description (tovalen_form): the window, its menus, the
// folders and the facts the page needs of the game. stopped(error) is told when a call into the
// game fails, failed(error) when the program cannot be made at all. The program answers the
// page's services once start() has them.
export async function load(told) {
  stopped = told.stopped;
  program = await createTovalen({ instantiateWasm: instantiateWasm(told.failed) });
  const form = JSON.parse(program.UTF8ToString(now("tovalen_form")));
  verdictNames = form.verdicts;
  return form;
}

export const idle = () => pending === 0;
// The bytes of the program's WebAssembly memory now (it only ever grows).
export const memoryBytes = () => program.HEAPU8.length;
// Whether the game runs and takes events: started, and not ended by Exit.
export const running = () => isRunning && !ended;
export const version = () => chosenVersion;
// Shows the window: the start-up questions come first. seed null takes it from the clock.
export function start(services, seed) {
  program.services = services;
  return send(() => later("tovalen_start", ["number", "number"],
                          [seed === null ? 0 : 1, seed === null ? 0 : seed]));
}
// The start is over: the menus and the files are there, so the game takes events.
export function started() {
  isRunning = true;
  chosenVersion = now("tovalen_version");
}
export function end() {
  ended = true;
}
export const key = (code) => send(() => later("tovalen_key", ["number"], [code]));
export const release = (x, y, button) =>
  send(() => later("tovalen_release", ["number", "number", "number"], [button, x, y]));
export const menu = (name) => send(() => later("tovalen_menu", ["string"], [name]));
// These run inside the queue, from a call given to send.
export const openLevel = (path) => later("tovalen_open_level", ["string"], [path]);
export const nameLevel = (name) => now("tovalen_name_level", ["string"], [name]);
// The level exactly as Save would write it as it stands now, written to path; null if it
// cannot be.
export function levelBytes(path) {
  if (now("tovalen_write_level", ["string"], [path]) !== 1) return null;
  return program.FS.readFile(path);
}

// Runs call(address) with bytes copied into the program's memory for it.
function withBytes(bytes, call) {
  const address = program._malloc(Math.max(bytes.length, 1));
  program.HEAPU8.set(bytes, address);
  return Promise.resolve(call(address)).finally(() => program._free(address));
}

// The session's verbs (play/Session.h), each queued after the events given so far.
const verb = (name, types = [], args = []) => () => send(() => later(name, types, args));
export const restart = verb("tovalen_restart");
export const undo = verb("tovalen_undo");
export const redo = verb("tovalen_redo");
export const hint = verb("tovalen_hint");
export const check = verb("tovalen_check");
export const cancelCheck = verb("tovalen_cancel_check");
export const watchNext = verb("tovalen_watch_next");
export const watchPause = verb("tovalen_watch_pause");
export const watchStop = verb("tovalen_watch_stop");
// The win a link holds, in link letters, for the level it just opened.
export const offerWin = (letters) => send(() => later("tovalen_offer_win", ["string"], [letters]));
// Replays the found win (the check's shortest, or its safest).
export const watchFound = (safest) =>
  send(() => later("tovalen_watch_found", ["number"], [safest ? 1 : 0]));
// Replays a win, in link letters, of the level file given as bytes.
export const watch = (bytes, letters) => send(() => withBytes(bytes, (address) =>
  later("tovalen_watch", ["number", "number", "string"], [address, bytes.length, letters])));
// The record's entry of the level, as the session asked for it.
export const recordLoaded = (bytes, best, bestUnhelped) => send(() => withBytes(bytes,
  (address) => later("tovalen_record_loaded", ["number", "number", "string", "string"],
                     [address, bytes.length, best, bestUnhelped])));
// A search's answer for the session: the verdicts of play/Status.h, as the worker gives them,
// the verdict by its place among the form description's names (an unknown one is "failed").
export const solved = (id, verdicts) => send(() => {
  const at = verdictNames.indexOf(verdicts.verdict);
  now("tovalen_solved_begin", ["number", "number"],
      [at < 0 ? verdictNames.indexOf("failed") : at, verdicts.shortestKnown ? 1 : 0]);
  for (const [safest, win] of [[0, verdicts.shortest], [1, verdicts.safest]]) {
    if (win) {
      now("tovalen_solved_win", ["number", "string", "number"], [safest, win.keys, win.livesLost]);
    }
  }
  for (const problem of verdicts.problems ?? []) {
    const cell = Array.isArray(problem.cell) ? problem.cell : null;
    now("tovalen_solved_problem", ["string", "number", "number", "number"],
        [problem.text, cell === null ? 0 : 1, cell?.[0] ?? 0, cell?.[1] ?? 0]);
  }
  for (const line of verdicts.lines ?? []) now("tovalen_solved_line", ["string"], [line]);
  return later("tovalen_solved_end", ["number"], [id]);
});
// The states a search has found so far, for the check's progress.
export const solveProgress = (id, states) =>
  send(() => now("tovalen_solve_progress", ["number", "number"], [id, states]));
// The bytes of the level as opened (the record's key), or (found true) of the level whose found
// win Watch plays and a win link shares: a copy, taken in the queue.
export const levelOf = (found) => send(() => {
  const length = now("tovalen_level_length", ["number"], [found ? 1 : 0]);
  const address = now("tovalen_level_bytes", ["number"], [found ? 1 : 0]);
  return program.HEAPU8.slice(address, address + length);
});
