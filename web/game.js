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
  return JSON.parse(program.UTF8ToString(now("tovalen_form")));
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
export const restart = () => later("tovalen_restart");
export const replayBegin = async (path) =>
  (await later("tovalen_replay_begin", ["string"], [path])) === 1;
export const replayEnd = () => later("tovalen_replay_end");
// The number of the restart point: it changes each time a level is opened (the start's, Load,
// a link, New Game, New Map); 0 before the first.
export const restartPoint = () => now("tovalen_restart_point");
// Whether the try is over in the game version: won, or no lives left.
export const tryOver = () => now("tovalen_try_over") === 1;
// How many times the game has been won so far.
export const wins = () => now("tovalen_wins");
// The level exactly as Save would write it, written to path: as it stands now, or as it was
// when last opened (Restart's level) when opened is true; null if it cannot be.
export function levelBytes(path, opened = false) {
  if (now("tovalen_write_level", ["string", "number"], [path, opened ? 1 : 0]) !== 1) return null;
  return program.FS.readFile(path);
}
