// The best-first searches for a level's wins, over a graph of states whose turns are played
// once and shared by both searches.
#include "check/Search.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <queue>
#include <utility>

#include "check/Memory.h"
#include "check/StateSet.h"
#include "check/Text.h"
#include "check/Turn.h"

namespace check {

namespace {

// Seconds since the level's search began, against the optional limit.
class Stopwatch {
 public:
  explicit Stopwatch(std::optional<double> limit)
      : began_(std::chrono::steady_clock::now()), limit_(limit) {}

  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
  }
  bool Over() const { return limit_ && Seconds() > *limit_; }

 private:
  std::chrono::steady_clock::time_point began_;
  std::optional<double> limit_;
};

// The states found, numbered in the order found (the start is 0), and the turns between them.
// The rest of a turn depends only on the world once the key has moved or turned the ship, and
// many states lead to the same one (a cell is entered from its four neighbours, a facing turned
// to from two others), so each such world's turn is played once and remembered. Everything it
// keeps, and the searches' own containers, count their memory on its MemoryCount.
class Graph {
 public:
  // Throws MemoryLimitReached when the limit leaves no room for the start.
  Graph(const world::World& start, const Limits& limits)
      : memory_(limits.maxBytes),
        player_(start),
        states_(player_.Format().Words(), memory_),
        moved_(player_.Format().Words(), memory_),
        ends_(CountedAllocator<Step>(memory_)),
        capacity_(limits.maxStates),
        finishX_(start.FinishX),
        finishY_(start.FinishY),
        from_(player_.Format().Words()),
        movedState_(player_.Format().Words()),
        next_(player_.Format().Words()) {
    player_.Format().Encode(start, from_.data());
    states_.Insert(from_.data(), 1);
  }

  struct Step {
    TurnEnd end;
    std::uint32_t next = kNoState;  // the state it leads to; kNoState when it wins, leaves the
                                    // ship without lives, or finds the set full
    bool full = false;              // it leads to a new state and the set is full
  };

  // The turn of `key` from the state. Throws MemoryLimitReached when remembering it would pass
  // the memory limit; the graph is then spent, and every later turn throws it too, since what
  // it remembers may be half written.
  Step Take(std::uint32_t from, std::uint16_t key) {
    if (spent_) throw MemoryLimitReached{};
    try {
      return Play(from, key);
    } catch (const MemoryLimitReached&) {
      spent_ = true;
      throw;
    }
  }

  std::uint64_t Size() const { return states_.Size(); }
  std::int32_t Lives(std::uint32_t state) const {
    return StateFormat::ShipLives(states_.State(state));
  }
  // The fewest key presses that could bring the ship from the state to the finish.
  std::int64_t Distance(std::uint32_t state) const {
    const std::uint64_t* words = states_.State(state);
    return std::abs(static_cast<std::int64_t>(StateFormat::ShipX(words)) - finishX_) +
           std::abs(static_cast<std::int64_t>(StateFormat::ShipY(words)) - finishY_);
  }

  MemoryCount& Memory() { return memory_; }

 private:
  Step Play(std::uint32_t from, std::uint16_t key) {
    // A copy, kept for the state's other keys: adding states may move them.
    if (from != copied_) {
      from_.assign(states_.State(from), states_.State(from) + from_.size());
      copied_ = from;
    }
    player_.Move(from_.data(), key, movedState_.data());
    const StateSet::Found moved = moved_.Insert(movedState_.data(), capacity_);
    if (!moved.added && moved.index != kNoState) return ends_[moved.index];
    Step step;
    step.end = player_.Play(from_.data(), key, next_.data());
    if (!step.end.won && step.end.lives > 0) {
      const StateSet::Found found = states_.Insert(next_.data(), capacity_);
      step.next = found.index;
      step.full = found.index == kNoState;
    }
    if (moved.added) ends_.push_back(step);
    return step;
  }

  MemoryCount memory_;
  TurnPlayer player_;
  StateSet states_;
  StateSet moved_;  // the worlds after a key's move or turn, numbered as ends_
  std::vector<Step, CountedAllocator<Step>> ends_;
  std::uint64_t capacity_;
  std::int32_t finishX_;
  std::int32_t finishY_;
  std::vector<std::uint64_t> from_;
  std::uint32_t copied_ = kNoState;  // the state from_ holds
  std::vector<std::uint64_t> movedState_;
  std::vector<std::uint64_t> next_;
  bool spent_ = false;
};

enum class Goal { FewestPresses, FewestLives };

// How a state was reached in one search: its fewest presses from the start found so far, the
// state before and the key's position in kSearchKeys; and whether it has been searched from.
struct Link {
  std::uint32_t presses = kNoState;
  std::uint32_t parent = kNoState;
  std::uint8_t key = 0;
  bool searched = false;
};

// A winning turn seen: the state it was played from and its key's position in kSearchKeys.
struct WinSeen {
  std::uint32_t parent;
  std::uint8_t key;
  TurnEnd end;
};

// A state waiting to be searched from, or a win waiting to be taken, ranked by the search's
// goal: `first` and then `second` are the presses (made plus the distance still to go, for a
// state) and the lives lost, in the goal's order. No win through a state ranks before it, and
// a state never ranks before the one it was reached from.
struct Open {
  std::int64_t first;
  std::int64_t second;
  std::uint32_t presses;
  std::uint32_t index;  // into the states, or into the wins for a win
  bool win;
};

Open Ranked(Goal goal, std::int64_t presses, std::int64_t lost, std::uint32_t made,
            std::uint32_t index, bool win) {
  if (goal == Goal::FewestPresses) return {presses, lost, made, index, win};
  return {lost, presses, made, index, win};
}

// The order things are taken: by rank, then a win before a state, then the most presses made
// (nearest the finish), then the first found.
struct TakenLater {
  bool operator()(const Open& a, const Open& b) const {
    if (a.first != b.first) return a.first > b.first;
    if (a.second != b.second) return a.second > b.second;
    if (a.win != b.win) return b.win;
    if (a.presses != b.presses) return a.presses < b.presses;
    return a.index > b.index;
  }
};

using Links = std::vector<Link, CountedAllocator<Link>>;

// The keys from the start to the win, read back along the links.
std::vector<std::uint16_t> PathTo(const Links& links, const WinSeen& win) {
  std::vector<std::uint16_t> keys{kSearchKeys[win.key]};
  for (std::uint32_t at = win.parent; links[at].parent != kNoState; at = links[at].parent) {
    keys.push_back(kSearchKeys[links[at].key]);
  }
  std::reverse(keys.begin(), keys.end());
  return keys;
}

// One best-first search for the goal's best win.
Found BestFirst(Graph& graph, Goal goal, const Stopwatch& clock, const Progress& progress,
                std::int32_t livesAtStart) {
  const auto lost = [&](std::int32_t lives) { return std::int64_t{livesAtStart} - lives; };

  Links links{CountedAllocator<Link>(graph.Memory())};
  std::vector<WinSeen, CountedAllocator<WinSeen>> wins{CountedAllocator<WinSeen>(graph.Memory())};
  using Queue = std::vector<Open, CountedAllocator<Open>>;
  std::priority_queue<Open, Queue, TakenLater> open{TakenLater{},
                                                    Queue(CountedAllocator<Open>(graph.Memory()))};

  Outcome stopped = Outcome::Impossible;
  std::uint64_t searched = 0;
  std::uint32_t depth = 0;
  const auto found = [&](Outcome outcome, std::optional<Win> win) {
    return Found{outcome, std::move(win), searched, depth};
  };
  const auto winFound = [&](Outcome outcome, const WinSeen& seen) {
    return found(outcome,
                 Win{PathTo(links, seen), lost(seen.end.livesAtWin), seen.end.deathsAfterWin});
  };

  try {
    links.resize(graph.Size());
    links[0].presses = 0;
    open.push(Ranked(goal, graph.Distance(0), lost(graph.Lives(0)), 0, 0, false));
    while (!open.empty() && stopped == Outcome::Impossible) {
      const Open next = open.top();
      if (next.win) return winFound(Outcome::Won, wins[next.index]);
      open.pop();
      if (links[next.index].searched || next.presses != links[next.index].presses) continue;
      links[next.index].searched = true;
      depth = std::max(depth, next.presses);
      if (++searched % 64 == 0 && clock.Over()) {
        stopped = Outcome::TimeLimit;
        break;
      }
      if (searched % 4096 == 0 && progress) progress(graph.Size());
      if (graph.Lives(next.index) <= 0) continue;  // only the start can have no lives
      const std::uint32_t presses = next.presses + 1;
      for (std::size_t i = 0; i < kSearchKeys.size(); ++i) {
        const auto k = static_cast<std::uint8_t>(i);
        const Graph::Step step = graph.Take(next.index, kSearchKeys[k]);
        if (step.full) {
          stopped = Outcome::StateLimit;
          break;
        }
        if (step.end.won) {
          wins.push_back({next.index, k, step.end});
          open.push(Ranked(goal, presses, lost(step.end.livesAtWin) + step.end.deathsAfterWin,
                           presses, static_cast<std::uint32_t>(wins.size() - 1), true));
          continue;
        }
        if (step.next == kNoState) continue;
        if (links.size() < graph.Size()) links.resize(graph.Size());
        Link& reached = links[step.next];
        if (reached.searched || reached.presses <= presses) continue;
        reached = {presses, next.index, k, false};
        open.push(Ranked(goal, presses + graph.Distance(step.next), lost(graph.Lives(step.next)),
                         presses, step.next, false));
      }
    }
  } catch (const MemoryLimitReached&) {
    // Every container stays as it was before the allocation that would have passed the limit.
    stopped = Outcome::MemoryLimit;
  }

  // Stopped at a limit: the best win waiting, if any, still wins but may not be the best.
  while (!open.empty() && !open.top().win) open.pop();
  if (!open.empty()) return winFound(stopped, wins[open.top().index]);
  return found(stopped, std::nullopt);
}

}  // namespace

SearchResult Search(const world::World& start, const Limits& limits, const Progress& progress) {
  const Stopwatch clock(limits.maxSeconds);
  SearchResult result;
  result.livesAtStart = start.ShipLives;

  // The arrows stop at the grid's edges, so a ship inside the grid never reaches a cell outside.
  if (start.ShipLives > 0 && world::InGrid(start.ShipX, start.ShipY) &&
      !world::InGrid(start.FinishX, start.FinishY)) {
    result.fewestPresses.outcome = Outcome::FinishOutside;
    result.states = 1;
    result.seconds = clock.Seconds();
    return result;
  }

  std::optional<Graph> graph;
  try {
    graph.emplace(start, limits);
  } catch (const MemoryLimitReached&) {
    result.fewestPresses.outcome = Outcome::MemoryLimit;
    result.seconds = clock.Seconds();
    return result;
  }
  result.fewestPresses = BestFirst(*graph, Goal::FewestPresses, clock, progress, start.ShipLives);
  const Found& shortest = result.fewestPresses;
  if (shortest.outcome == Outcome::Won && shortest.win->LivesLostInAll() > 0) {
    result.fewestLives = BestFirst(*graph, Goal::FewestLives, clock, progress, start.ShipLives);
  }
  result.states = graph->Size();
  result.peakBytes = graph->Memory().Peak();
  result.seconds = clock.Seconds();
  return result;
}

}  // namespace check
