// What the play layer tells its front end after every event: one Status, pushed, with all a
// front end shows around the game's window (what may be pressed, the key count, undo and redo
// depths, whether the try counts, the last win, a hint, a check, a replay's place). A front end
// renders it and keeps no rule of its own; nothing polls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "play/Record.h"

namespace play {

// A cell of the field, 1..40 by 1..32 for a cell of the grid (a path or a problem may name a
// cell outside it: the front end draws only those inside).
struct Cell {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Where the ship stands after each key of a path from where it stands now, the first being the
// cell it stands on before the first key; one more than the keys.
struct PathStep {
  Cell cell;
  std::int32_t dir = 0;  // world::Right..Top
};

// What the player is doing, as the front end shows it.
enum class Mode {
  Starting,  // the start-up questions, before the first level is opened
  Playing,   // the game version: keys are turns
  Editing,   // the level editor: keys are refused by the game, there is no try
  Watching,  // a replay plays (the player's try is set aside)
};

// The checker's verdict on one level, as values.
enum class Verdict {
  Winnable,     // a win was found (the shortest when shortestKnown)
  NotWinnable,  // every state was searched and none wins
  NotKnown,     // the search stopped at its bounds before it knew
  BadFile,      // the level could not be read (never for a level the game holds)
  Failed,       // the search could not run (the front end's runner failed)
};

// A win the checker found: its keys, and the lives it loses in all.
struct FoundWin {
  std::vector<std::uint16_t> keys;
  std::int64_t livesLost = 0;
};

// The checker's answer on one level, as values: what the report's headline and the path layer
// show. lines is the command-line tool's text, for "Details" alone: nothing reads it.
struct Verdicts {
  Verdict verdict = Verdict::NotKnown;
  bool shortestKnown = false;
  std::optional<FoundWin> shortest;
  std::optional<FoundWin> safest;  // only when it loses fewer lives than the shortest
  // The problems a level designer would want to know of, each a sentence and the cell it is
  // about, when it is about one; cells holds every cell it is about, each once, in the order
  // the sentence names them (a problem of several guns names each gun's cell).
  struct Problem {
    std::string text;
    std::optional<Cell> cell;
    std::vector<Cell> cells;
  };
  std::vector<Problem> problems;
  std::vector<std::string> lines;
};

// A hint, graded: each press of Hint shows one step more.
struct Hint {
  enum class Step {
    None,        // no hint shown
    Searching,   // the checker is looking (the next key cancels it)
    CanWin,      // step 1: the try can still be won from here, in keysToWin keys
    NoWin,       // step 1: no win from here; lastWinnableAt says where one still was
    NoWinAtAll,  // step 1: not even the level as opened can be won
    NotKnown,    // step 1: the search stopped at the page's bounds before it knew
    NextKey,     // step 2: the next key of a shortest win from here
    Path,        // step 3: the whole path from here, which Watch plays
    Failed,      // the search could not run
  };
  Step step = Step::None;
  std::uint32_t keysToWin = 0;  // CanWin, NextKey, Path: the keys of the win from here
  // NoWin: the key count after which a win was still possible (0 is the level as opened), and
  // how many Undos go back there.
  std::uint32_t lastWinnableAt = 0;
  std::uint32_t undosToThere = 0;
  std::optional<std::uint16_t> nextKey;  // NextKey and Path: the key to press next
  std::vector<std::uint16_t> keys;       // Path: the win from here
  std::vector<PathStep> path;            // NextKey (two steps) and Path (all): drawn on the field
};

// The player's "Check this level", as the check panel shows it.
struct Check {
  // Linked: a link just opened the level with a win's keys, shown as found (result.shortest).
  enum class State { None, Searching, Done, Cancelled, Linked };
  State state = State::None;
  std::uint64_t statesSearched = 0;  // while Searching
  // What was checked: the try from where it stands (a check during a try in the game
  // version), or the level as opened or being edited.
  bool fromHere = false;
  std::string levelName;  // "level1.txt", "the link's level", "the level being edited", ...
  Verdicts result;        // when Done
  std::vector<PathStep> shortestPath;  // the shortest win's path from the checked start
  std::vector<PathStep> safestPath;
};

// A replay under way: the keys played so far of all.
struct Replay {
  std::uint32_t at = 0;
  std::uint32_t total = 0;
  bool paused = false;
  bool done = false;      // all played: the front end hands the try back after a moment (Stop)
  bool ofEditor = false;  // it set aside the level being edited, not a try
};

// The last win of the try that counted, and the record it made.
struct Win {
  std::vector<std::uint16_t> keys;  // the keys from the level as opened
  bool helped = false;              // a hint was taken during the try
  std::int32_t livesLost = 0;
  bool newBest = false;  // fewer keys than the record's best before it
};

struct Status {
  Mode mode = Mode::Starting;
  // Changes each time a level is opened afresh (the start's, Load, a link, New Game, New Map):
  // a new try. The front end closes what belonged to the old level when it changes.
  std::uint32_t opened = 0;
  std::uint32_t keys = 0;       // the try's key count: turns from the level as opened
  std::uint32_t undoDepth = 0;  // how many Undos there are
  std::uint32_t redoDepth = 0;  // how many Redos there are
  bool counts = false;          // a win now would be a win of the level as opened (no other event
                                // changed the world since it opened)
  bool helped = false;          // a hint was taken during this try
  bool over = false;            // the try is won or out of lives: no key moves the ship
  bool won = false;             // the try is won
  // What may be pressed now.
  bool canUndo = false;
  bool canRedo = false;
  bool canRestart = false;
  bool canHint = false;
  bool canCheck = false;
  bool canWatch = false;       // a found win (check or hint path) can be replayed
  std::optional<Win> lastWin;  // the try's win, from the turn it was won until a new try
  RecordEntry record;          // the player's record of the level as opened, once loaded
  Hint hint;
  Check check;
  std::optional<Replay> replay;
};

}  // namespace play
