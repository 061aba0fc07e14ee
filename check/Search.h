// The search for the wins of a level, through the game's own turn rules: the win with the
// fewest key presses and, when that one costs lives, the win that loses the fewest lives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "world/World.h"

namespace check {

// The default bound on a search's memory: a desktop's (the page sets its own, smaller).
inline constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kDefaultMaxBytes = 1024 * kMebibyte;

struct Limits {
  // Distinct states kept for a level, both searches together: 1 to 4294967294. How many bytes
  // each costs grows with the guns the ship can destroy (docs/checker.md). A search stopped by
  // it stops at the same state on any machine.
  std::uint64_t maxStates = 2'000'000;
  // Seconds for a level's searches, above 0; no time limit when empty.
  std::optional<double> maxSeconds;
  // Bytes the searches of a level may hold at once: their states, the turns remembered, the
  // queue and the links back to the start, as their containers allocate them (check/Memory.h).
  // A search that would pass it ends there, at the same state on any machine of the same word
  // size.
  std::uint64_t maxBytes = kDefaultMaxBytes;
};

// Told the distinct states found so far, every few thousand states searched, so that a long
// search can show that it is working.
using Progress = std::function<void(std::uint64_t states)>;

// Why a search ended.
enum class Outcome {
  Won,            // it took a win that no other beats by its measure
  Impossible,     // every reachable state was searched and none wins
  FinishOutside,  // the finish is outside the grid and the ship inside it, which it never
                  // leaves (the arrows stop at the edges): no search is needed
  StateLimit,     // Limits::maxStates reached first
  TimeLimit,      // Limits::maxSeconds reached first
  MemoryLimit,    // Limits::maxBytes would have been passed: the level is too large to check
                  // in full with the memory given
};

struct Win {
  std::vector<std::uint16_t> keys;
  std::int64_t livesLost = 0;       // lives lost before the win message is shown
  std::int64_t deathsAfterWin = 0;  // deaths in the winning turn after it: guns on the finish
                                    // still kill the ship
  std::int64_t LivesLostInAll() const { return livesLost + deathsAfterWin; }
};

// What one search found: the best win when the outcome is Won; stopped at a limit, the best
// win it had seen, if any, which may not be the best.
struct Found {
  Outcome outcome = Outcome::Impossible;
  std::optional<Win> win;
  std::uint64_t explored = 0;  // states searched from
  std::uint32_t depth = 0;     // the most key presses from the start of a state searched from
};

struct SearchResult {
  std::int32_t livesAtStart = 0;
  // The win with the fewest key presses; among those, one that loses the fewest lives in all.
  Found fewestPresses;
  // The win that loses the fewest lives in all, the deaths after the win included; among
  // those, one with the fewest presses. Searched only when fewestPresses is known to be the
  // shortest and loses lives. Its win may lose as many lives as fewestPresses: then it is as
  // short too, and no win loses fewer.
  std::optional<Found> fewestLives;
  std::uint64_t states = 0;     // distinct states found by both searches, the start included
  std::uint64_t peakBytes = 0;  // the most memory the searches held at once
  double seconds = 0.0;
};

// Searches the game's turn rules (world::FormKeyDown with a silent view) from the start world,
// pressing the keys of kSearchKeys; a turn wins when it shows the win message. States already
// found and states where the ship has no lives are not searched again. Each search is
// best-first by its measure, with the ship's distance to the finish as the fewest presses still
// needed (a key moves the ship one cell at most), so the first win it takes is a best one.
// The start world must be in the game version.
SearchResult Search(const world::World& start, const Limits& limits, const Progress& progress = {});

}  // namespace check
