// The page's side of the play layer (play/Session.h): the session in the game keeps the try,
// its undo and redo, the player's record, hints, the player's check and replays, and after each
// event it hands the page one status (tovalen_status, as play/Status.h's JSON). This module
// hands that status to every subscriber, gives the page the session's verbs, and answers what
// the session asks of the page: the record's entries (web/record.js) and the searches (the
// checker's worker). Nothing here keeps a rule of the game's: the page renders the status.
//
// createPlay(game) takes the game (web/game.js) and gives
//   services           the status and the session's questions, for the game's services
//                      (web/library.js calls them)
//   connect({record, searches})  the record and the searches, once their modules are there;
//                      the session's questions asked before then wait for them
//   subscribe(listener)  listener(status) now, if there is a status, and after each event
//   kept()             settles once the record has kept the entries the session gave so far:
//                      with the storage's failure when one of them failed, else null
//   status()           the last status, or null before the first
//   restart(), undo(), redo(), hint(), check(), cancelCheck(), offerWin(letters),
//   watchFound(safest), watch(bytes, letters), watchNext(), watchPause(), watchStop(),
//   nameLevel(name)    the session's verbs, each queued after the events given so far
//   openedLevel(), foundLevel()  the bytes of the level as opened and of the level whose found
//                      win Watch plays (promises)

// The verdicts of a search that could not run, as the session takes them.
function failedVerdicts(message) {
  return { verdict: "failed", shortestKnown: false, shortest: null, safest: null, problems: [],
           lines: [message] };
}

export function createPlay(game) {
  let current = null;
  const listeners = [];
  // The record and the searches, once connected; the questions asked before, in order.
  let record = null;
  let searches = null;
  const waiting = [];
  // The session's searches under way or waiting, by id: their requests to the searches.
  const searching = new Map();

  function changed(json) {
    current = JSON.parse(json);
    for (const listener of listeners) listener(current);
  }

  function whenConnected(ask) {
    if (record !== null) {
      ask();
    } else {
      waiting.push(ask);
    }
  }

  // The session waits for an answer to every Load: a record that cannot be read answers
  // with no win.
  function recordLoad(bytes) {
    whenConnected(async () => {
      let entry = { best: null, bestUnhelped: null };
      try {
        entry = await record.entry(bytes);
      } catch (error) {
        // The game plays on without the record; the levels panel says what failed.
      }
      game.recordLoaded(bytes, entry.best, entry.bestUnhelped);
    });
  }

  // The record's writes, one after another: kept() settles once those asked for so far have,
  // with the failure of the first that failed since the last kept() (null when none did).
  let keeping = Promise.resolve();
  let failure = null;
  function recordKeep(bytes, best, bestUnhelped) {
    const before = keeping;
    keeping = new Promise((resolve) => {
      whenConnected(() => {
        before.then(() => record.keep(bytes, { best, bestUnhelped })).catch((error) => {
          failure ??= error;
        }).then(resolve);
      });
    });
  }
  async function kept() {
    await keeping;
    const failed = failure;
    failure = null;
    return failed;
  }

  function solve(id, purpose, bytes, name) {
    whenConnected(() => {
      const answer = (verdicts) => {
        if (!searching.has(id)) return;
        searching.delete(id);
        game.solved(id, verdicts);
      };
      const request = searches.run(purpose === 0 ? "check" : "hint", { bytes, name }, {
        progress: (states) => {
          if (searching.has(id)) game.solveProgress(id, states);
        },
        done: answer,
        failed: (message) => answer(failedVerdicts(message)),
      });
      searching.set(id, request);
    });
  }

  function unsolve(id) {
    whenConnected(() => {
      const request = searching.get(id);
      searching.delete(id);
      if (request !== undefined) searches.stop(request);
    });
  }

  return {
    services: { status: changed, recordLoad, recordKeep, solve, unsolve },
    connect(parts) {
      ({ record, searches } = parts);
      for (const ask of waiting.splice(0)) ask();
    },
    subscribe(listener) {
      listeners.push(listener);
      if (current !== null) listener(current);
    },
    kept,
    status: () => current,
    restart: game.restart,
    undo: game.undo,
    redo: game.redo,
    hint: game.hint,
    check: game.check,
    cancelCheck: game.cancelCheck,
    offerWin: game.offerWin,
    watchFound: game.watchFound,
    watch: game.watch,
    watchNext: game.watchNext,
    watchPause: game.watchPause,
    watchStop: game.watchStop,
    nameLevel: (name) => game.send(() => game.nameLevel(name)),
    openedLevel: () => game.levelOf(false),
    foundLevel: () => game.levelOf(true),
  };
}
