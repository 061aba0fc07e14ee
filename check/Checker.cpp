// The level checker: problem reports, the shortest-win search over the game's turn rules, and
// the program's report lines and arguments.
#include "check/Checker.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <queue>
#include <utility>

#include "platform/Error.h"
#include "world/GameView.h"
#include "world/Zones.h"

namespace check {

std::string KeyName(std::uint16_t key) {
  switch (key) {
    case world::KeyLeft:
      return "Left";
    case world::KeyUp:
      return "Up";
    case world::KeyRight:
      return "Right";
    case world::KeyDown:
      return "Down";
    case world::KeyC:
      return "C";
    case world::KeyV:
      return "V";
    default:
      return std::to_string(key);
  }
}

std::string KeysText(const std::vector<std::uint16_t>& keys) {
  std::string text;
  for (std::uint16_t key : keys) {
    if (!text.empty()) text += ' ';
    text += KeyName(key);
  }
  return text;
}

std::optional<std::vector<std::uint16_t>> ParseKeys(std::string_view text) {
  std::vector<std::uint16_t> keys;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    std::string word(text.substr(i, end - i));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto known = std::find_if(kSearchKeys.begin(), kSearchKeys.end(), [&](std::uint16_t k) {
      std::string name = KeyName(k);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name == word;
    });
    if (known == kSearchKeys.end()) return std::nullopt;
    keys.push_back(*known);
    i = end;
  }
  return keys;
}

world::World StartWorld(const editor::LevelValues& level) {
  world::World start;
  start.GameVersion = world::GameVersionGame;
  editor::ApplyLevel(start, level);
  start.LivesShown = start.ShipLives;
  return start;
}

// --- problems -------------------------------------------------------------------------------

namespace {

std::string Cell(std::int32_t x, std::int32_t y) {
  std::string text = "(";
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ")";
  return text;
}

std::string Count(std::int64_t n, const std::string& singular, const std::string& plural) {
  std::string text = std::to_string(n);
  text += " ";
  text += n == 1 ? singular : plural;
  return text;
}

std::string DirectionName(std::int32_t d) {
  switch (d) {
    case world::Right:
      return "Right";
    case world::Bottom:
      return "Bottom";
    case world::Left:
      return "Left";
    case world::Top:
      return "Top";
    default:
      return "direction " + std::to_string(d);
  }
}

// "slot 4" or "slots 4, 9, 12, 30, 31 and 6 more": the first few slots of a list.
std::string SlotList(const std::vector<std::int32_t>& slots) {
  constexpr std::size_t kShown = 5;
  std::string text = slots.size() == 1 ? "slot " : "slots ";
  for (std::size_t i = 0; i < slots.size() && i < kShown; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(slots[i]);
  }
  if (slots.size() > kShown) text += " and " + std::to_string(slots.size() - kShown) + " more";
  return text;
}

// The live slots (UnitAlive 1) for which `test` holds, in slot order.
template <typename Test>
std::vector<std::int32_t> LiveSlots(const world::World& w, Test test) {
  std::vector<std::int32_t> slots;
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    if (w.UnitAlive[s] == 1 && test(s)) slots.push_back(s);
  }
  return slots;
}

// "3 live guns stand outside the grid and never fire (slots 4, 9, 12)": how many slots, what
// it means, and the first few of them.
void AddSlotProblem(std::vector<std::string>& problems, const std::vector<std::int32_t>& slots,
                    const std::string& singular, const std::string& plural) {
  if (slots.empty()) return;
  problems.push_back(Count(static_cast<std::int64_t>(slots.size()), singular, plural) + " (" +
                     SlotList(slots) + ")");
}

bool NoShip(const world::World& w) {
  return w.ShipX == 0 && w.ShipY == 0 && w.ShipGun == 0 && w.ShipLives == 0 && w.ShipDir == 0;
}

bool NoFinish(const world::World& w) {
  return (w.FinishX == 0 && w.FinishY == 0) || (w.FinishX == -1 && w.FinishY == -1);
}

}  // namespace

std::vector<std::string> Problems(const world::World& start) {
  using world::InGrid;
  using world::IsDirection;
  std::vector<std::string> problems;

  if (NoShip(start)) {
    problems.push_back("no ship: every ship field is 0");
  } else {
    if (start.ShipLives <= 0) {
      problems.push_back("no lives: the ship has " + std::to_string(start.ShipLives) +
                         " lives, so no key moves it");
    }
    if (!InGrid(start.ShipX, start.ShipY)) {
      problems.push_back("the ship starts outside the grid at " + Cell(start.ShipX, start.ShipY));
    }
    if (!IsDirection(start.ShipDir)) {
      problems.push_back("the ship's direction " + std::to_string(start.ShipDir) +
                         " is outside 1..4: C and V do not turn it and it never fires");
    }
    if (start.ShipGun < 1) {
      problems.push_back("the ship's gun size " + std::to_string(start.ShipGun) +
                         " is below 1: it never fires");
    }
  }

  if (NoFinish(start)) {
    problems.push_back("no finish: the finish is at " + Cell(start.FinishX, start.FinishY));
  } else if (!InGrid(start.FinishX, start.FinishY)) {
    problems.push_back("the finish is outside the grid at " + Cell(start.FinishX, start.FinishY));
  }

  AddSlotProblem(
      problems,
      LiveSlots(start, [&](std::int32_t s) { return !InGrid(start.UnitX[s], start.UnitY[s]); }),
      "live gun stands outside the grid and never fires",
      "live guns stand outside the grid and never fire");
  AddSlotProblem(problems, LiveSlots(start, [&](std::int32_t s) { return start.UnitGun[s] < 1; }),
                 "live gun has a size below 1 and never fires",
                 "live guns have a size below 1 and never fire");
  AddSlotProblem(problems,
                 LiveSlots(start, [&](std::int32_t s) { return !IsDirection(start.UnitDir[s]); }),
                 "live gun has a direction outside 1..4 and never fires",
                 "live guns have a direction outside 1..4 and never fire");
  if (!NoFinish(start)) {
    AddSlotProblem(problems,
                   LiveSlots(start,
                             [&](std::int32_t s) {
                               return start.UnitX[s] == start.FinishX &&
                                      start.UnitY[s] == start.FinishY;
                             }),
                   "live gun stands on the finish and kills the ship as it wins",
                   "live guns stand on the finish and each kills the ship as it wins");
  }
  if (!NoShip(start)) {
    AddSlotProblem(
        problems,
        LiveSlots(start,
                  [&](std::int32_t s) {
                    return start.UnitX[s] == start.ShipX && start.UnitY[s] == start.ShipY;
                  }),
        "live gun stands on the ship's start cell and kills it if the first key press leaves it "
        "there",
        "live guns stand on the ship's start cell and each kills it if the first key press "
        "leaves it there");
  }

  std::vector<std::int32_t> ignored;
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    if (start.UnitAlive[s] != 0 && start.UnitAlive[s] != 1) ignored.push_back(s);
  }
  AddSlotProblem(problems, ignored,
                 "slot has an alive value other than 0 or 1 and the game ignores it",
                 "slots have an alive value other than 0 or 1 and the game ignores them");

  if (start.ShipLives > 0) {
    world::World zones = start;
    world::RebuildZones(zones);
    const std::int32_t zone = world::ZoneAt(zones, start.ShipX, start.ShipY);
    if (zone == world::ZoneDanger || zone == world::ZoneBoth) {
      problems.push_back("the ship starts in gun fire at " + Cell(start.ShipX, start.ShipY) +
                         ": it loses a life if the first key press leaves it there");
    }
  }
  return problems;
}

// --- search ---------------------------------------------------------------------------------

namespace {

// Which parts of the world a search state holds: the ship's cell, facing and lives (two words),
// then one bit for each gun that can ever be destroyed. Every other slot keeps its start value
// for ever: a gun is destroyed only when it is alive and under the ship's fire, so never when
// it stands outside the grid or when the ship cannot fire.
struct Layout {
  std::vector<std::int32_t> slots;
  std::size_t words = 2;
};

Layout LayoutOf(const world::World& start) {
  Layout layout;
  const bool shipFires =
      start.ShipLives > 0 && start.ShipGun >= 1 && world::IsDirection(start.ShipDir);
  for (std::int32_t s = 1; s <= world::kSlots && shipFires; ++s) {
    if (start.UnitAlive[s] == 1 && world::InGrid(start.UnitX[s], start.UnitY[s])) {
      layout.slots.push_back(s);
    }
  }
  layout.words = 2 + (layout.slots.size() + 63) / 64;
  return layout;
}

std::uint64_t Pack(std::int32_t low, std::int32_t high) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32;
}

std::int32_t Low(std::uint64_t word) { return static_cast<std::int32_t>(word & 0xFFFFFFFFu); }
std::int32_t High(std::uint64_t word) { return static_cast<std::int32_t>(word >> 32); }

void Encode(const world::World& w, const Layout& layout, std::uint64_t* state) {
  state[0] = Pack(w.ShipX, w.ShipY);
  state[1] = Pack(w.ShipDir, w.ShipLives);
  std::fill(state + 2, state + layout.words, 0);
  for (std::size_t i = 0; i < layout.slots.size(); ++i) {
    if (w.UnitAlive[layout.slots[i]] == 1) state[2 + i / 64] |= std::uint64_t{1} << (i % 64);
  }
}

// Puts the state into a world that started as the start world; everything a turn reads that
// the state does not hold is as it was at the start.
void Decode(const std::uint64_t* state, const Layout& layout, world::World& w) {
  w.ShipX = Low(state[0]);
  w.ShipY = High(state[0]);
  w.ShipDir = Low(state[1]);
  w.ShipLives = High(state[1]);
  for (std::size_t i = 0; i < layout.slots.size(); ++i) {
    w.UnitAlive[layout.slots[i]] = (state[2 + i / 64] >> (i % 64)) & 1 ? 1 : 0;
  }
}

inline constexpr std::uint32_t kNone = UINT32_MAX;

// A set of states, numbered in the order added, found through an open-addressing hash table.
class StateSet {
 public:
  explicit StateSet(std::size_t words) : words_(words), table_(1024, kNone) {}

  struct Found {
    std::uint32_t index;  // kNone: not kept, the set being full
    bool added;
  };

  // Finds the state, adding it unless `capacity` states are kept already.
  Found Insert(const std::uint64_t* state, std::uint64_t capacity) {
    if ((size_ + 1) * 2 > table_.size()) Grow();
    const std::size_t at = Find(state);
    if (table_[at] != kNone) return {table_[at], false};
    if (size_ >= capacity) return {kNone, false};
    table_[at] = static_cast<std::uint32_t>(size_++);
    pool_.insert(pool_.end(), state, state + words_);
    return {table_[at], true};
  }

  std::uint64_t Size() const { return size_; }
  const std::uint64_t* State(std::uint32_t i) const {
    return pool_.data() + static_cast<std::size_t>(i) * words_;
  }

 private:
  std::uint64_t Hash(const std::uint64_t* state) const {
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (std::size_t i = 0; i < words_; ++i) {
      h = (h ^ state[i]) * 0xBF58476D1CE4E5B9u;
      h ^= h >> 31;
    }
    // Mixes the high bits into the low ones the table position is taken from.
    h = (h ^ (h >> 30)) * 0x94D049BB133111EBu;
    return h ^ (h >> 31);
  }

  // The table position holding the state, or the empty position where it belongs.
  std::size_t Find(const std::uint64_t* state) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = Hash(state) & mask;
    while (table_[at] != kNone && !std::equal(state, state + words_, State(table_[at]))) {
      at = (at + 1) & mask;
    }
    return at;
  }

  void Grow() {
    table_.assign(table_.size() * 2, kNone);
    for (std::uint32_t i = 0; i < size_; ++i) table_[Find(State(i))] = i;
  }

  std::size_t words_;
  std::uint64_t size_ = 0;
  std::vector<std::uint64_t> pool_;
  std::vector<std::uint32_t> table_;
};

// How a state was reached: its fewest presses from the start found so far, the state before
// and the key's position in kSearchKeys; and whether it has been searched from.
struct Link {
  std::uint32_t presses = 0;
  std::uint32_t parent = kNone;
  std::uint8_t key = 0;
  bool searched = false;
};

// A silent view that notices the win message, the lives left when it is shown and the deaths
// that follow it in the same turn.
class WinWatch : public world::SilentView {
 public:
  explicit WinWatch(const world::World& w) : world_(w) {}

  void Message(const std::string& text) override {
    if (won && text == world::kDeadMessage) ++deathsAfterWin;
    if (text == world::kWonMessage && !won) {
      won = true;
      livesAtWin = world_.ShipLives;
    }
  }

  bool won = false;
  std::int32_t livesAtWin = 0;
  std::int32_t deathsAfterWin = 0;

 private:
  const world::World& world_;
};

struct Win {
  std::uint32_t parent = 0;
  std::uint8_t key = 0;
  std::int32_t livesAtWin = 0;
  std::int32_t deathsAfterWin = 0;
};

// The fewest key presses that could bring the ship from the state to the finish: each key moves
// the ship by at most one cell.
std::int64_t Distance(const std::uint64_t* state, const world::World& start) {
  return std::abs(static_cast<std::int64_t>(Low(state[0])) - start.FinishX) +
         std::abs(static_cast<std::int64_t>(High(state[0])) - start.FinishY);
}

// A state waiting to be searched from, or a win waiting to be taken. For a state, `estimate` is
// its presses so far plus its distance to the finish and `lost` the lives it has lost: no win
// from it is shorter, or as short and losing fewer lives. For a win, they are its own length
// and lives lost.
struct Open {
  std::int64_t estimate;
  std::int64_t lost;
  std::uint32_t presses;
  std::uint32_t index;  // into the states, or into the wins for a win
  bool win;
};

// The order things are taken: the lowest estimate, then the fewest lives lost, then a win
// before a state, then the most presses (nearest the finish), then the first found.
struct TakenLater {
  bool operator()(const Open& a, const Open& b) const {
    if (a.estimate != b.estimate) return a.estimate > b.estimate;
    if (a.lost != b.lost) return a.lost > b.lost;
    if (a.win != b.win) return b.win;
    if (a.presses != b.presses) return a.presses < b.presses;
    return a.index > b.index;
  }
};

// What the rest of a turn does after its key has moved or turned the ship: win, leave the ship
// without lives, or lead to a state.
struct TurnEnd {
  bool won = false;
  std::int32_t livesAtWin = 0;
  std::int32_t deathsAfterWin = 0;
  std::uint32_t next = kNone;  // the state it leads to; kNone when it wins or the ship is dead
};

}  // namespace

SearchResult Search(const world::World& start, const Limits& limits) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point began = Clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };

  SearchResult result;
  result.livesAtStart = start.ShipLives;
  const auto lost = [&](std::int32_t lives) {
    return static_cast<std::int64_t>(start.ShipLives) - lives;
  };

  // The arrows stop at the grid's edges, so a ship inside the grid never reaches a cell outside.
  if (start.ShipLives > 0 && world::InGrid(start.ShipX, start.ShipY) &&
      !world::InGrid(start.FinishX, start.FinishY)) {
    result.outcome = Outcome::FinishOutside;
    result.states = 1;
    result.seconds = elapsed();
    return result;
  }

  const Layout layout = LayoutOf(start);
  StateSet states(layout.words);
  std::vector<Link> links;
  std::vector<std::uint64_t> state(layout.words);
  std::vector<std::uint64_t> from(layout.words);
  Encode(start, layout, state.data());
  states.Insert(state.data(), 1);
  links.push_back({});
  std::priority_queue<Open, std::vector<Open>, TakenLater> open;
  open.push({Distance(state.data(), start), 0, 0, 0, false});
  std::vector<Win> wins;

  // The rest of a turn depends only on the world once the key has moved or turned the ship, and
  // many states lead to the same one (a cell is entered from its four neighbours, a facing turned
  // to from two others), so each such world's turn is played once and remembered.
  StateSet keyed(layout.words);
  std::vector<TurnEnd> ends;

  world::World turn = start;
  std::optional<Open> taken;  // the win taken
  bool full = false;
  bool outOfTime = false;
  std::uint64_t searched = 0;
  // Best-first: as no key moves the ship more than one cell, the estimate never exceeds the
  // presses a win from the state takes, and it never falls from a state to the next; so the
  // first win taken is among the shortest, losing the fewest lives among those.
  while (!open.empty() && !full) {
    const Open next = open.top();
    open.pop();
    if (next.win) {
      taken = next;
      break;
    }
    if (links[next.index].searched || next.presses != links[next.index].presses) continue;
    links[next.index].searched = true;
    if (++searched % 64 == 0 && elapsed() > limits.maxSeconds) {
      outOfTime = true;
      break;
    }
    // A copy: adding states below may move them.
    from.assign(states.State(next.index), states.State(next.index) + layout.words);
    if (High(from[1]) <= 0) continue;  // only the start can have no lives
    const std::uint32_t presses = next.presses + 1;
    for (std::size_t k = 0; k < kSearchKeys.size() && !full; ++k) {
      Decode(from.data(), layout, turn);
      turn.KeyCode = kSearchKeys[k];
      world::ApplyKey(turn);
      Encode(turn, layout, state.data());
      const StateSet::Found key = keyed.Insert(state.data(), limits.maxStates);
      TurnEnd end;
      if (key.added || key.index == kNone) {
        Decode(from.data(), layout, turn);
        turn.Score = start.Score;
        turn.LivesShown = start.LivesShown;
        WinWatch watch(turn);
        world::FormKeyDown(turn, watch, kSearchKeys[k]);
        end.won = watch.won;
        end.livesAtWin = watch.livesAtWin;
        end.deathsAfterWin = watch.deathsAfterWin;
        if (!watch.won && turn.ShipLives > 0) {
          Encode(turn, layout, state.data());
          const StateSet::Found found = states.Insert(state.data(), limits.maxStates);
          if (found.index == kNone) {
            full = true;
            continue;
          }
          if (found.added) links.push_back({kNone, kNone, 0, false});
          end.next = found.index;
        }
        if (key.added) ends.push_back(end);
      } else {
        end = ends[key.index];
      }

      if (end.won) {
        wins.push_back(
            {next.index, static_cast<std::uint8_t>(k), end.livesAtWin, end.deathsAfterWin});
        open.push({presses, lost(end.livesAtWin), presses,
                   static_cast<std::uint32_t>(wins.size() - 1), true});
        continue;
      }
      if (end.next == kNone) continue;
      Link& reached = links[end.next];
      if (reached.searched || reached.presses <= presses) continue;
      reached = {presses, next.index, static_cast<std::uint8_t>(k), false};
      const std::uint64_t* to = states.State(end.next);
      open.push({presses + Distance(to, start), lost(High(to[1])), presses, end.next, false});
    }
  }

  // Stopped at a limit: the best win waiting, if any, still wins but may not be the shortest.
  result.shortest = taken.has_value();
  while (!taken && !open.empty()) {
    if (open.top().win) taken = open.top();
    open.pop();
  }

  result.states = states.Size();
  if (taken) {
    const Win& win = wins[taken->index];
    result.outcome = Outcome::Won;
    result.livesAtWin = win.livesAtWin;
    result.deathsAfterWin = win.deathsAfterWin;
    result.keys.push_back(kSearchKeys[win.key]);
    for (std::uint32_t at = win.parent; links[at].parent != kNone; at = links[at].parent) {
      result.keys.push_back(kSearchKeys[links[at].key]);
    }
    std::reverse(result.keys.begin(), result.keys.end());
  } else if (outOfTime) {
    result.outcome = Outcome::TimeLimit;
  } else if (full) {
    result.outcome = Outcome::StateLimit;
  } else {
    result.outcome = Outcome::Impossible;
  }
  result.seconds = elapsed();
  return result;
}

// --- reports --------------------------------------------------------------------------------

namespace {

// "0.25 s" for a time measured; "%g" for a limit given, so "1e-05 s" does not read as zero.
std::string Seconds(const char* format, double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, format, seconds);
  return std::string(text) + " s";
}

std::string Summary(const world::World& w) {
  std::int32_t guns = 0;
  for (std::int32_t s = 1; s <= world::kSlots; ++s) guns += w.UnitAlive[s] == 1 ? 1 : 0;
  return "ship at " + Cell(w.ShipX, w.ShipY) + " facing " + DirectionName(w.ShipDir) + ", " +
         Count(w.ShipLives, "life", "lives") + ", gun " + std::to_string(w.ShipGun) +
         "; finish at " + Cell(w.FinishX, w.FinishY) + "; " + Count(guns, "live gun", "live guns");
}

std::string Lives(std::int64_t n) { return n == 0 ? "no lives" : Count(n, "life", "lives"); }

}  // namespace

Report CheckWorld(const std::string& name, const world::World& start, const Limits& limits) {
  Report report;
  const std::string prefix = name + ": ";
  report.lines.push_back(prefix + Summary(start));
  for (const std::string& problem : Problems(start)) {
    report.lines.push_back(prefix + "problem: " + problem);
  }

  const SearchResult result = Search(start, limits);
  switch (result.outcome) {
    case Outcome::Won: {
      std::string verdict =
          prefix + "winnable in " +
          Count(static_cast<std::int64_t>(result.keys.size()), "key press", "key presses") +
          ", losing " + Lives(static_cast<std::int64_t>(result.livesAtStart) - result.livesAtWin);
      if (result.deathsAfterWin > 0) {
        verdict += ", then " + Lives(result.deathsAfterWin) + " more to guns on the finish";
      }
      if (!result.shortest) verdict += " (maybe not the shortest: the search stopped at its limit)";
      report.lines.push_back(verdict);
      report.lines.push_back(prefix + "keys: " + KeysText(result.keys));
      break;
    }
    case Outcome::Impossible:
      report.lines.push_back(
          prefix + "not winnable: no win possible (all " +
          Count(static_cast<std::int64_t>(result.states), "reachable state", "reachable states") +
          " searched)");
      report.status = kNotWinnable;
      break;
    case Outcome::FinishOutside:
      report.lines.push_back(prefix +
                             "not winnable: no win possible (the finish is outside the grid, "
                             "which the ship never leaves)");
      report.status = kNotWinnable;
      break;
    case Outcome::StateLimit:
      report.lines.push_back(prefix + "not known: no win found within " +
                             Count(static_cast<std::int64_t>(result.states), "state", "states"));
      report.status = kNotWinnable;
      break;
    case Outcome::TimeLimit:
      report.lines.push_back(prefix + "not known: no win found within " +
                             Seconds("%g", limits.maxSeconds));
      report.status = kNotWinnable;
      break;
  }
  report.lines.push_back(prefix + "searched " +
                         Count(static_cast<std::int64_t>(result.states), "state", "states") +
                         " in " + Seconds("%.2f", result.seconds));
  return report;
}

Report CheckFile(const std::string& path, const Limits& limits) {
  editor::LevelValues level;
  try {
    level = editor::ReadLevel(path);
  } catch (const platform::Error& error) {
    Report report;
    report.lines.push_back(path + ": " + platform::ErrorBoxText(error.what()));
    report.lines.push_back(path + ": bad file");
    report.status = kBadFile;
    return report;
  }
  return CheckWorld(path, StartWorld(level), limits);
}

// --- program --------------------------------------------------------------------------------

namespace {

const char kUsage[] =
    "usage: tovalen-check [--max-states N] [--max-seconds S] LEVEL...\n"
    "Reports each level's problems and the shortest key sequence that wins it.\n"
    "  --max-states N   keep at most N search states per level (default 2000000)\n"
    "  --max-seconds S  search each level for at most S seconds (default 10)\n";

std::optional<std::uint64_t> PositiveCount(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // Store indices are 32-bit, with one value kept for "none".
  if (error != std::errc() || at != end || value < 1 || value >= UINT32_MAX) return std::nullopt;
  return value;
}

std::optional<double> PositiveSeconds(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Limits limits;
  std::vector<std::string> levels;
  const auto usageError = [&](const std::string& message) {
    err << "tovalen-check: " << message << '\n' << kUsage;
    return kBadFile;
  };

  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options || argument.empty() || argument[0] != '-' || argument == "-") {
      levels.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options = false;
    } else if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return kWinnable;
    } else if (argument == "--max-states" || argument == "--max-seconds") {
      if (i + 1 == arguments.size()) return usageError(argument + " needs a value");
      const std::string& value = arguments[++i];
      if (argument == "--max-states") {
        const auto count = PositiveCount(value);
        if (!count) return usageError("--max-states takes a whole number from 1: " + value);
        limits.maxStates = *count;
      } else {
        const auto seconds = PositiveSeconds(value);
        if (!seconds) return usageError("--max-seconds takes a number above 0: " + value);
        limits.maxSeconds = *seconds;
      }
    } else {
      return usageError("unknown option " + argument);
    }
  }
  if (levels.empty()) return usageError("no level file given");

  int status = kWinnable;
  for (const std::string& level : levels) {
    const Report report = CheckFile(level, limits);
    for (const std::string& line : report.lines) out << line << '\n';
    out.flush();
    status = std::max(status, report.status);
  }
  return status;
}

}  // namespace check
