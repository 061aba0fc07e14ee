// The page's searches: the checker in a Web Worker of its own for each search, asked for by the
// play layer's solver (the player's check and hints, web/play.js) and by the levels panel (its
// shortest wins).

// The checker's verdicts as play/Status.h has them, from the worker's answer: its verdicts
// as they are, or the report of a worker that gives tovalen-check's exit status and the wins'
// letters.
function verdictsOf(answer) {
  if (answer.verdict !== undefined) return answer;
  const win = (keys) => (keys === null ? null : { keys, livesLost: 0 });
  const verdict = answer.linkKeys !== null ? "winnable"
    : answer.status === 2 ? "badFile" : answer.shortestKnown ? "notWinnable" : "notKnown";
  return { verdict, shortestKnown: answer.shortestKnown, shortest: win(answer.linkKeys),
           safest: win(answer.safestLinkKeys), problems: [], lines: answer.lines };
}

// The page's searches, run one at a time, each in a Web Worker of its own that is ended once it
// has reported (so that the memory its search held goes back to the system at once), so that
// the page as a whole holds at most one search's bound of memory (kPageMaxBytes,
// web/CheckerMain.cpp), never one for each search asked for. The player's check ("check") goes
// first: it stops a levels panel's search ("shortest") under way, which then waits to start
// again once the check has reported. A new request of a kind replaces the one of that kind still
// waiting, whose callbacks are never called.
//   run(kind, {bytes, name}, {progress(states), done(verdicts), failed(message)}) asks for a
//                           search; its request, for stop
//   stop(request)           ends the search asked for, waiting or under way
// verdicts are play/Status.h's, as the page's status has them.
export function createSearches() {
  const order = ["check", "hint", "shortest"];
  const waiting = new Map();
  // {kind, request, worker} of the search under way, or null.
  let running = null;

  function end() {
    running.worker.terminate();
    running = null;
  }

  function next() {
    if (running !== null) return;
    const kind = order.find((each) => waiting.has(each));
    if (kind === undefined) return;
    const request = waiting.get(kind);
    waiting.delete(kind);
    const worker = new Worker("checker-worker.js", { type: "module" });
    running = { kind, request, worker };
    worker.onmessage = (event) => {
      if (running === null || running.worker !== worker) return;
      if (event.data.progress !== undefined) {
        request.progress(event.data.progress);
        return;
      }
      end();
      request.done(verdictsOf(event.data.report ?? event.data.verdicts));
      next();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (running === null || running.worker !== worker) return;
      end();
      request.failed(event.message || "the checker failed");
      next();
    };
    worker.postMessage({ name: request.level.name, bytes: request.level.bytes });
  }

  function run(kind, level, callbacks) {
    const request = { level, ...callbacks };
    waiting.set(kind, request);
    if (running !== null && order.indexOf(kind) < order.indexOf(running.kind)) {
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

  return { run, stop };
}
