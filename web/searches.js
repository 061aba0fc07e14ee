// The page's searches: the checker's runs on levels' bytes, one at a time in a Web Worker
// (checker-worker.js), so that the page as a whole holds at most one search's bound of memory
// (kPageMaxBytes, web/CheckerMain.cpp), never one for each search asked for. Searches of a kind
// of higher precedence go first: the player's check ("check") before a hint ("hint") before the
// levels panel's shortest wins ("shortest"). One asked for stops a search of a lower kind under
// way, which waits to start again once it has answered. A new request of a kind replaces the one
// of that kind still waiting, whose callbacks are never called.
//
// A worker that has answered is kept for the next search, as long as its memory is small, so
// that a search does not wait for a worker to start and its module to compile; a worker whose
// search is stopped, that fails, or that holds more once it has answered, is ended at once, so
// that the memory its search held goes back to the system.
//
//   createSearches() gives
//     run(kind, {bytes, name}, {progress(states), done(verdicts), failed(message)})
//                      asks for a search of the level's bytes, its report naming it `name`; its
//                      request, for stop
//     stop(request)    ends the search asked for, waiting or under way: no callback of it is
//                      called after
//     prepare()        starts a worker for the next search ahead of it (a try about to ask for
//                      hints), unless one is kept or a search runs
// verdicts is the worker's answer, VERDICTS of the page's status (web/CheckerMain.cpp).

// The kinds in order of precedence.
const kOrder = ["check", "hint", "shortest"];

// The most memory a worker may hold once it has answered and still be kept for the next search,
// in bytes: twice what the module starts with (16 MiB), which no search of a shipped level
// grows, and far below the 256 MiB a search may hold.
const kKeptMemory = 32 * 1024 * 1024;

export function createSearches() {
  const waiting = new Map();
  // {kind, request, worker} of the search under way, or null.
  let running = null;
  // The worker kept from the last search that answered, or null.
  let idle = null;

  function end() {
    running.worker.terminate();
    running = null;
  }

  // A new worker; until a search takes it, a failure only ends it.
  function newWorker() {
    const worker = new Worker("checker-worker.js", { type: "module" });
    worker.onerror = (event) => {
      event.preventDefault();
      if (idle === worker) idle = null;
      worker.terminate();
    };
    return worker;
  }

  // A worker for the next search: the one kept, or a new one.
  function takeWorker() {
    if (idle === null) return newWorker();
    const worker = idle;
    idle = null;
    return worker;
  }

  function next() {
    if (running !== null) return;
    const kind = kOrder.find((each) => waiting.has(each));
    if (kind === undefined) return;
    const request = waiting.get(kind);
    waiting.delete(kind);
    const worker = takeWorker();
    running = { kind, request, worker };
    worker.onmessage = (event) => {
      if (running === null || running.worker !== worker) return;
      if (event.data.progress !== undefined) {
        request.progress(event.data.progress);
        return;
      }
      running = null;
      if (event.data.memory <= kKeptMemory) {
        idle = worker;
      } else {
        worker.terminate();
      }
      request.done(event.data.verdicts);
      next();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (idle === worker) {
        idle = null;
        worker.terminate();
      }
      if (running === null || running.worker !== worker) return;
      end();
      request.failed(event.message || "the checker failed");
      next();
    };
    worker.postMessage({ bytes: request.bytes, name: request.name });
  }

  function run(kind, { bytes, name }, callbacks) {
    if (!kOrder.includes(kind)) throw new Error(`no search of the kind ${kind}`);
    const request = { bytes, name, ...callbacks };
    waiting.set(kind, request);
    if (running !== null && kOrder.indexOf(kind) < kOrder.indexOf(running.kind)) {
      // Put back to wait, unless a newer one of its kind waits already.
      if (!waiting.has(running.kind)) waiting.set(running.kind, running.request);
      end();
    }
    next();
    return request;
  }

  function stop(request) {
    for (const [kind, each] of waiting) {
      if (each === request) waiting.delete(kind);
    }
    if (running !== null && running.request === request) {
      end();
      next();
    }
  }

  // Starts the worker the next search will take, unless one is kept or a search is under way:
  // its module is fetched and compiled meanwhile, so that the first search does not wait.
  function prepare() {
    if (running === null && idle === null) idle = newWorker();
  }

  return { run, stop, prepare };
}
