// The level checker: reports a level's problems and searches, through the game's own turn
// rules, for the shortest sequence of key presses that wins it.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/LevelFile.h"
#include "world/Turn.h"
#include "world/World.h"

namespace check {

// The keys the search presses, in the order it tries them: the arrows, then C and V.
inline constexpr std::array<std::uint16_t, 6> kSearchKeys = {
    world::KeyLeft, world::KeyUp, world::KeyRight, world::KeyDown, world::KeyC, world::KeyV};

// A key's name in a sequence: "Left", "Up", "Right", "Down", "C" or "V"; the virtual-key code
// in decimal for any other key.
std::string KeyName(std::uint16_t key);

// The sequence as names separated by single spaces, e.g. "Up Up Right C V".
std::string KeysText(const std::vector<std::uint16_t>& keys);

// Reads a sequence written by KeysText: names separated by spaces or tabs, in any letter case.
// Empty when a word is not one of the six names.
std::optional<std::vector<std::uint16_t>> ParseKeys(std::string_view text);

// The world a player starts from after loading the level in the game version: a fresh world,
// GameVersion 1, the level's ship, finish and slots, LivesShown := ShipLives.
world::World StartWorld(const editor::LevelValues& level);

// The problems a level designer would want to know of, one plain sentence each, in a fixed
// order: the ship, the finish, the live guns (UnitAlive 1), slots the game ignores, then the
// ship's start in gun fire. Empty when there are none.
std::vector<std::string> Problems(const world::World& start);

struct Limits {
  // Distinct states kept, 1 to 4294967294; each costs about a hundred bytes.
  std::uint64_t maxStates = 2'000'000;
  double maxSeconds = 10.0;
};

enum class Outcome {
  Won,            // a winning sequence was found
  Impossible,     // every reachable state was searched and none wins
  FinishOutside,  // the finish is outside the grid and the ship inside it, which it never
                  // leaves (the arrows stop at the edges): no search is needed
  StateLimit,     // Limits::maxStates reached without a win
  TimeLimit,      // Limits::maxSeconds reached without a win
};

struct SearchResult {
  Outcome outcome = Outcome::Impossible;
  std::vector<std::uint16_t> keys;  // the winning sequence when Won
  bool shortest = false;            // Won, and no winning sequence is shorter
  std::int32_t livesAtStart = 0;
  std::int32_t livesAtWin = 0;      // ShipLives when the win message is shown
  std::int32_t deathsAfterWin = 0;  // deaths in the winning turn after the win: guns on the
                                    // finish still kill the ship
  std::uint64_t states = 0;         // distinct states found, the start included
  double seconds = 0.0;
};

// Searches the game's turn rules (world::FormKeyDown with a silent view) from the start world
// for the shortest winning sequence of kSearchKeys. A state is the ship's cell, facing and
// lives and which of the guns that can ever be destroyed are alive; a turn wins when it shows
// the win message. States already found and states where the ship has no lives are not
// searched again. The search is best-first by presses made plus the ship's distance to the
// finish, which never overestimates the presses still needed (a key moves the ship one cell at
// most): it returns one of the shortest sequences, and among those one that loses the fewest
// lives before the win, searching fewer states than breadth-first would. Stopped at a limit,
// it still returns the best win it has seen, if any, as Won but not shortest. The start world
// must be in the game version.
SearchResult Search(const world::World& start, const Limits& limits);

// The report of one level: FILE-prefixed lines and the level's exit status.
inline constexpr int kWinnable = 0;
inline constexpr int kNotWinnable = 1;
inline constexpr int kBadFile = 2;

struct Report {
  std::vector<std::string> lines;
  int status = kWinnable;
};

// Checks a level already in memory; `name` starts every line.
Report CheckWorld(const std::string& name, const world::World& start, const Limits& limits);

// Reads the file with the game's level reader and checks it; a file the game refuses gives
// "PATH: MESSAGE" (the error box's text) and "PATH: bad file", status kBadFile.
Report CheckFile(const std::string& path, const Limits& limits);

// The program: tovalen-check [--max-states N] [--max-seconds S] LEVEL...
// Prints each level's report on out and usage errors on err. Returns 0 when every level is
// winnable, 2 when a file is bad or the arguments are wrong, 1 otherwise.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace check
