// The session around the game's window: the try, undo and redo, the record, hints, the
// player's check and replays, with one status pushed after each event.
#include "play/Session.h"

#include <algorithm>
#include <utility>

#include "editor/LevelFile.h"
#include "platform/Error.h"
#include "play/History.h"
#include "play/Path.h"
#include "world/Turn.h"

namespace play {

namespace {

std::vector<std::uint8_t> AsBytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> LevelBytesOf(const world::World& w) {
  return AsBytes(editor::LevelFileBytes(w));
}

bool HasTurnRule(std::uint16_t key) { return world::LetterOfKey(key).has_value(); }

}  // namespace

// A search the session waits for: what it is for, and for a hint the turn it checks.
struct Asked {
  std::uint64_t id = 0;
  Purpose purpose = Purpose::Hint;
  std::size_t turn = 0;
};

// The win a replay plays: its level's start world and its keys.
struct Found {
  world::World start;
  std::vector<std::uint8_t> level;
  std::vector<std::uint16_t> shortest;
  std::vector<std::uint16_t> safest;
};

// A replay under way: the world it set aside and the keys it plays.
struct Watching {
  world::World setAside;
  std::vector<std::uint16_t> keys;
};

// The search for the last turn of the try after which a win was still possible: turns known
// winnable and known not, narrowed until they meet. Whether a win is possible only ever goes
// from yes to no along a try, since a turn from a winnable position either keeps it so or not.
struct LastWinnable {
  std::optional<std::size_t> winnable;  // the latest turn known winnable
  std::size_t notWinnable = 0;          // the earliest turn known not winnable
  std::size_t step = 1;                 // how far back the next probe looks, while none is known
};

struct Session::State {
  State(Main::TMainScr& f, StatusSink& s, RecordStore& r, Solver& v)
      : form(f), sink(s), store(r), solver(v) {}

  Main::TMainScr& form;
  StatusSink& sink;
  RecordStore& store;
  Solver& solver;
  Status status;

  // The level as opened, its bytes, and the name the reports give it.
  world::World opened;
  std::vector<std::uint8_t> openedBytes;
  std::optional<std::string> levelName;
  std::uint64_t opensSeen = 0;
  History history;
  // Turns before the history's base: a command that changed the world set the base there.
  std::size_t turnsBeforeBase = 0;
  bool changedSinceOpened = false;  // a command other than a turn changed the world
  bool recordLoaded = false;
  std::optional<std::pair<std::vector<std::uint16_t>, bool>> unrecordedWin;

  std::uint64_t nextId = 1;
  std::optional<Asked> hintAsked;
  std::optional<Asked> checkAsked;
  LastWinnable lastWinnable;
  std::vector<std::uint16_t> hintKeys;  // the win from here of the hint's first step
  world::World checkedStart;
  std::vector<std::uint8_t> checkedBytes;
  std::optional<Found> found;
  std::optional<Watching> watching;

  bool InGame() const { return form.World().GameVersion == world::GameVersionGame; }

  // --- the try ---

  void NewTry() {
    opened = form.World();
    openedBytes = LevelBytesOf(opened);
    history.Reset(opened);
    turnsBeforeBase = 0;
    changedSinceOpened = false;
    status.helped = false;
    status.lastWin.reset();
    ForgetHint();
  }

  void NewLevel() {
    opensSeen = form.LevelsOpened();
    ++status.opened;
    levelName.reset();
    NewTry();
    ForgetCheck();
    found.reset();
    recordLoaded = false;
    unrecordedWin.reset();
    status.record = {};
    store.Load(openedBytes);
  }

  // After any event of the window: a level opened afresh starts a new try; a command that
  // changed the world (not a turn) ends the try's claim to the level as opened.
  void AfterEvent(const world::World& before) {
    if (form.LevelsOpened() != opensSeen) {
      NewLevel();
      return;
    }
    if (!(form.World() == before)) {
      changedSinceOpened = true;
      turnsBeforeBase += history.Cursor();
      history.Reset(form.World());
      ForgetHint();
    }
  }

  bool Counts() const {
    if (changedSinceOpened) return false;
    const std::vector<std::uint16_t>& keys = history.Keys();
    return std::all_of(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(history.Cursor()),
                       HasTurnRule);
  }

  std::vector<std::uint16_t> TryKeys() const {
    const std::vector<std::uint16_t>& keys = history.Keys();
    return {keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(history.Cursor())};
  }

  void Won(const world::TurnResult& turn) {
    if (!Counts()) return;
    Win win;
    win.keys = TryKeys();
    win.helped = status.helped;
    win.livesLost = opened.ShipLives - turn.livesAtWin + turn.deathsAfterWin;
    win.newBest = !status.record.best || win.keys.size() < status.record.best->keys.size();
    status.lastWin = win;
    if (recordLoaded) {
      Keep(win.keys, win.helped);
    } else {
      unrecordedWin = std::make_pair(win.keys, win.helped);
    }
    found = Found{opened, openedBytes, win.keys, {}};
  }

  void Keep(const std::vector<std::uint16_t>& keys, bool helped) {
    status.record = AfterWin(status.record, keys, helped);
    store.Keep(openedBytes, status.record);
  }

  // --- undo and redo ---

  void PutBack(std::size_t turn) {
    const world::World w = history.MoveTo(turn);
    form.PutBack(w);
    ForgetHint();
  }

  // --- hints ---

  void ForgetHint() {
    if (hintAsked) solver.Cancel(hintAsked->id);
    hintAsked.reset();
    hintKeys.clear();
    status.hint = {};
  }

  void AskHint(std::size_t turn) {
    const world::World w = history.WorldAt(turn);
    SolveRequest request;
    request.id = nextId++;
    request.purpose = Purpose::Hint;
    request.level = LevelBytesOf(w);
    request.name = Name(request.level);
    hintAsked = Asked{request.id, Purpose::Hint, turn};
    status.hint.step = Hint::Step::Searching;
    solver.Start(request);
  }

  void HintAnswered(const Asked& asked, const Verdicts& verdicts) {
    const std::size_t cursor = history.Cursor();
    if (verdicts.verdict == Verdict::Failed || verdicts.verdict == Verdict::BadFile) {
      status.hint = {};
      status.hint.step = Hint::Step::Failed;
      return;
    }
    if (verdicts.verdict == Verdict::NotKnown) {
      status.hint = {};
      status.hint.step = Hint::Step::NotKnown;
      return;
    }
    const bool winnable = verdicts.verdict == Verdict::Winnable && verdicts.shortest.has_value();
    if (asked.turn == cursor) {
      if (winnable) {
        hintKeys = verdicts.shortest->keys;
        status.hint = {};
        status.hint.step = Hint::Step::CanWin;
        status.hint.keysToWin = static_cast<std::uint32_t>(hintKeys.size());
        return;
      }
      lastWinnable = LastWinnable{std::nullopt, cursor, 1};
    } else if (winnable) {
      lastWinnable.winnable = asked.turn;
    } else {
      lastWinnable.notWinnable = asked.turn;
      lastWinnable.step *= 2;
    }
    NextProbe();
  }

  // Looks back along the try for the last turn after which a win was possible: first by
  // doubling steps back from here (a fatal key is most often a recent one), then halving.
  void NextProbe() {
    const std::size_t bad = lastWinnable.notWinnable;
    if (!lastWinnable.winnable) {
      if (bad == 0) {
        status.hint = {};
        status.hint.step = Hint::Step::NoWinAtAll;
        return;
      }
      AskHint(bad >= lastWinnable.step ? bad - lastWinnable.step : 0);
      return;
    }
    const std::size_t good = *lastWinnable.winnable;
    if (bad - good > 1) {
      AskHint(good + (bad - good) / 2);
      return;
    }
    status.hint = {};
    status.hint.step = Hint::Step::NoWin;
    status.hint.lastWinnableAt = static_cast<std::uint32_t>(turnsBeforeBase + good);
    status.hint.undosToThere = static_cast<std::uint32_t>(history.Cursor() - good);
  }

  // --- the check ---

  void ForgetCheck() {
    if (checkAsked) solver.Cancel(checkAsked->id);
    checkAsked.reset();
    status.check = {};
  }

  // What the reports call the level of these bytes: in the editor, the level being edited
  // once it is no longer as opened; otherwise the name it was opened by.
  std::string Name(const std::vector<std::uint8_t>& bytes) const {
    if (!InGame() && (!levelName || bytes != openedBytes)) return "the level being edited";
    return levelName.value_or("the new game's level");
  }

  // --- the status ---

  void Push() {
    const world::World& w = form.World();
    Status& s = status;
    const bool watchingNow = watching.has_value();
    s.mode = watchingNow                                 ? Mode::Watching
             : w.GameVersion == world::GameVersionGame   ? Mode::Playing
             : w.GameVersion == world::GameVersionEditor ? Mode::Editing
                                                         : Mode::Starting;
    const bool playing = s.mode == Mode::Playing && opensSeen > 0;
    s.keys = static_cast<std::uint32_t>(turnsBeforeBase + history.Cursor());
    s.undoDepth = playing ? static_cast<std::uint32_t>(history.Cursor()) : 0;
    s.redoDepth = playing ? static_cast<std::uint32_t>(history.Turns() - history.Cursor()) : 0;
    s.counts = playing && Counts();
    s.over = playing && w.ShipLives <= 0;
    s.won = playing && history.WinningTurn().has_value();
    s.canUndo = s.undoDepth > 0;
    s.canRedo = s.redoDepth > 0;
    s.canRestart = playing;
    s.canHint = playing && !s.won && s.hint.step != Hint::Step::Searching;
    s.canCheck = !watchingNow && opensSeen > 0 && s.mode != Mode::Starting &&
                 s.check.state != Check::State::Searching;
    s.canWatch =
        !watchingNow && found.has_value() && (!found->shortest.empty() || !found->safest.empty());
    sink.Changed(s);
  }
};

Session::Session(Main::TMainScr& form, StatusSink& sink, RecordStore& store, Solver& solver)
    : state_(std::make_unique<State>(form, sink, store, solver)) {}

Session::~Session() = default;

// --- the window's events ---------------------------------------------------------------------

void Session::Show() {
  State& s = *state_;
  const world::World before = s.form.World();
  s.form.OnShow();
  s.AfterEvent(before);
  s.Push();
}

void Session::Key(std::uint16_t key) {
  State& s = *state_;
  if (s.watching) {
    s.Push();
    return;
  }
  const bool turn = s.InGame() && s.opensSeen > 0;
  const world::World before = s.form.World();
  s.form.OnKeyDown(key);
  if (turn && s.form.LevelsOpened() == s.opensSeen) {
    const world::TurnResult& result = s.form.LastTurn();
    s.history.Played(key, s.form.World(), result.won);
    s.ForgetHint();
    if (result.won) s.Won(result);
  } else {
    s.AfterEvent(before);
  }
  s.Push();
}

void Session::Release(platform::MouseButton button, std::int32_t x, std::int32_t y) {
  State& s = *state_;
  if (s.watching) {
    s.Push();
    return;
  }
  const world::World before = s.form.World();
  s.form.OnMouseUp(button, x, y);
  s.AfterEvent(before);
  s.Push();
}

bool Session::Menu(std::string_view name) {
  State& s = *state_;
  if (s.watching) return true;
  const world::World before = s.form.World();
  const bool known = s.form.OnMenu(name);
  s.AfterEvent(before);
  s.Push();
  return known;
}

void Session::OpenLevel(const std::string& path) {
  State& s = *state_;
  if (s.watching) {
    s.Push();
    return;
  }
  const world::World before = s.form.World();
  s.form.OnOpenLevel(path);
  s.AfterEvent(before);
  s.Push();
}

void Session::NameLevel(std::string name) {
  state_->levelName = std::move(name);
  state_->Push();
}

// --- the front end's controls ----------------------------------------------------------------

void Session::Restart() {
  State& s = *state_;
  if (s.watching || !s.InGame() || s.opensSeen == 0) {
    s.Push();
    return;
  }
  s.form.PutBack(s.opened);
  s.NewTry();
  s.Push();
}

void Session::Undo() {
  State& s = *state_;
  if (s.watching || !s.InGame() || s.history.Cursor() == 0) {
    s.Push();
    return;
  }
  s.PutBack(s.history.Cursor() - 1);
  s.Push();
}

void Session::Redo() {
  State& s = *state_;
  if (s.watching || !s.InGame() || s.history.Cursor() == s.history.Turns()) {
    s.Push();
    return;
  }
  s.PutBack(s.history.Cursor() + 1);
  s.Push();
}

void Session::Hint() {
  State& s = *state_;
  if (s.watching || !s.InGame() || s.opensSeen == 0 || s.history.WinningTurn()) {
    s.Push();
    return;
  }
  ::play::Hint& hint = s.status.hint;
  switch (hint.step) {
    case Hint::Step::None:
    case Hint::Step::Failed:
      s.status.helped = true;
      s.AskHint(s.history.Cursor());
      break;
    case Hint::Step::CanWin:
    case Hint::Step::NextKey: {
      const world::World here = s.form.World();
      const bool whole = hint.step == Hint::Step::NextKey;
      hint.step = whole ? Hint::Step::Path : Hint::Step::NextKey;
      hint.nextKey = s.hintKeys.front();
      const std::vector<std::uint16_t> shown =
          whole ? s.hintKeys : std::vector<std::uint16_t>{s.hintKeys.front()};
      hint.path = PathOf(here, shown);
      hint.keys = whole ? s.hintKeys : std::vector<std::uint16_t>{};
      if (whole) s.found = Found{here, LevelBytesOf(here), s.hintKeys, {}};
      break;
    }
    default:
      break;
  }
  s.Push();
}

void Session::Check() {
  State& s = *state_;
  if (s.watching || s.opensSeen == 0 || s.checkAsked) {
    s.Push();
    return;
  }
  const world::World& now = s.form.World();
  const bool over = now.ShipLives <= 0;
  const std::vector<std::uint8_t> nowBytes = LevelBytesOf(now);
  // During a try the try as it stands; once no key plays on, the level as opened; in the
  // editor the level as it is being edited.
  const bool fromHere = s.InGame() && !over && nowBytes != s.openedBytes;
  const bool asOpened = s.InGame() && !fromHere;
  s.checkedStart = asOpened ? s.opened : now;
  s.checkedBytes = asOpened ? s.openedBytes : nowBytes;
  SolveRequest request;
  request.id = s.nextId++;
  request.purpose = Purpose::Check;
  request.level = s.checkedBytes;
  request.name = s.Name(s.checkedBytes);
  s.checkAsked = Asked{request.id, Purpose::Check, 0};
  s.status.check = {};
  s.status.check.state = Check::State::Searching;
  s.status.check.fromHere = fromHere;
  s.status.check.levelName = request.name;
  s.found.reset();
  s.solver.Start(request);
  s.Push();
}

void Session::CancelCheck() {
  State& s = *state_;
  if (!s.checkAsked) {
    s.Push();
    return;
  }
  s.solver.Cancel(s.checkAsked->id);
  s.checkAsked.reset();
  s.status.check.state = Check::State::Cancelled;
  s.Push();
}

void Session::OfferWin(std::vector<std::uint16_t> keys) {
  State& s = *state_;
  if (s.watching || s.opensSeen == 0) {
    s.Push();
    return;
  }
  s.ForgetCheck();
  s.status.check.state = Check::State::Linked;
  s.status.check.levelName = s.Name(s.openedBytes);
  s.status.check.result.verdict = Verdict::Winnable;
  s.status.check.result.shortest = FoundWin{keys, 0};
  s.status.check.shortestPath = PathOf(s.opened, keys);
  s.checkedStart = s.opened;
  s.checkedBytes = s.openedBytes;
  s.found = Found{s.opened, s.openedBytes, std::move(keys), {}};
  s.Push();
}

namespace {

// The world a replay of a level's bytes starts from: the level loaded as Load loads it, onto
// the world the level as opened began with (its ground and score), in the game version.
std::optional<world::World> ReplayStart(const world::World& opened,
                                        const std::vector<std::uint8_t>& level) {
  world::World start = opened;
  try {
    editor::ApplyLevel(start, editor::ReadLevelBytes(std::string_view(
                                  reinterpret_cast<const char*>(level.data()), level.size())));
  } catch (const platform::Error&) {
    return std::nullopt;
  }
  start.GameVersion = world::GameVersionGame;
  start.LivesShown = start.ShipLives;
  return start;
}

}  // namespace

void Session::WatchFound(bool safest) {
  State& s = *state_;
  if (s.watching || !s.found) {
    s.Push();
    return;
  }
  const std::vector<std::uint16_t>& keys = safest ? s.found->safest : s.found->shortest;
  if (keys.empty()) {
    s.Push();
    return;
  }
  const std::optional<world::World> start = ReplayStart(s.opened, s.found->level);
  if (!start) {
    s.Push();
    return;
  }
  s.watching = Watching{s.form.World(), keys};
  s.status.replay = Replay{0, static_cast<std::uint32_t>(keys.size()), false, false,
                           s.watching->setAside.GameVersion != world::GameVersionGame};
  s.form.PutBack(*start);
  s.Push();
}

void Session::Watch(const std::vector<std::uint8_t>& level, std::vector<std::uint16_t> keys) {
  State& s = *state_;
  if (s.watching || keys.empty() || s.opensSeen == 0) {
    s.Push();
    return;
  }
  const std::optional<world::World> start = ReplayStart(s.opened, level);
  if (!start) {
    s.Push();
    return;
  }
  s.found = Found{*start, level, keys, {}};
  s.watching = Watching{s.form.World(), std::move(keys)};
  s.status.replay = Replay{0, static_cast<std::uint32_t>(s.watching->keys.size()), false, false,
                           s.watching->setAside.GameVersion != world::GameVersionGame};
  s.form.PutBack(*start);
  s.Push();
}

void Session::WatchNext() {
  State& s = *state_;
  if (!s.watching || !s.status.replay || s.status.replay->done) {
    s.Push();
    return;
  }
  Replay& replay = *s.status.replay;
  s.form.OnKeyDown(s.watching->keys[replay.at]);
  ++replay.at;
  replay.done = replay.at == replay.total;
  s.Push();
}

void Session::WatchPause() {
  State& s = *state_;
  if (!s.watching || !s.status.replay || s.status.replay->done) {
    s.Push();
    return;
  }
  s.status.replay->paused = !s.status.replay->paused;
  s.Push();
}

void Session::WatchStop() {
  State& s = *state_;
  if (!s.watching) {
    s.Push();
    return;
  }
  const world::World setAside = s.watching->setAside;
  s.watching.reset();
  s.status.replay.reset();
  s.form.PutBack(setAside);
  s.Push();
}

// --- answers ---------------------------------------------------------------------------------

void Session::Solved(std::uint64_t id, const Verdicts& verdicts) {
  State& s = *state_;
  if (s.hintAsked && s.hintAsked->id == id) {
    const Asked asked = *s.hintAsked;
    s.hintAsked.reset();
    s.HintAnswered(asked, verdicts);
    s.Push();
    return;
  }
  if (s.checkAsked && s.checkAsked->id == id) {
    s.checkAsked.reset();
    ::play::Check& check = s.status.check;
    check.state = Check::State::Done;
    check.result = verdicts;
    check.shortestPath.clear();
    check.safestPath.clear();
    Found found{s.checkedStart, s.checkedBytes, {}, {}};
    if (verdicts.shortest) {
      check.shortestPath = PathOf(s.checkedStart, verdicts.shortest->keys);
      found.shortest = verdicts.shortest->keys;
    }
    if (verdicts.safest) {
      check.safestPath = PathOf(s.checkedStart, verdicts.safest->keys);
      found.safest = verdicts.safest->keys;
    }
    if (!found.shortest.empty() || !found.safest.empty()) s.found = std::move(found);
    s.Push();
  }
}

void Session::SolveProgress(std::uint64_t id, std::uint64_t states) {
  State& s = *state_;
  if (!s.checkAsked || s.checkAsked->id != id) {
    s.Push();
    return;
  }
  s.status.check.statesSearched = states;
  s.Push();
}

void Session::RecordLoaded(const std::vector<std::uint8_t>& level, const RecordEntry& entry) {
  State& s = *state_;
  if (level != s.openedBytes || s.recordLoaded) {
    s.Push();
    return;
  }
  s.recordLoaded = true;
  s.status.record = entry;
  if (s.unrecordedWin) {
    const auto [keys, helped] = *s.unrecordedWin;
    s.unrecordedWin.reset();
    if (s.status.lastWin) {
      s.status.lastWin->newBest = !entry.best || keys.size() < entry.best->keys.size();
    }
    s.Keep(keys, helped);
  }
  s.Push();
}

// --- what the front end reads ----------------------------------------------------------------

const Status& Session::Current() const { return state_->status; }
const std::vector<std::uint8_t>& Session::OpenedLevel() const { return state_->openedBytes; }
const std::vector<std::uint8_t>& Session::FoundLevel() const {
  static const std::vector<std::uint8_t> kNone;
  return state_->found ? state_->found->level : kNone;
}
const RecordEntry& Session::Record() const { return state_->status.record; }

}  // namespace play
