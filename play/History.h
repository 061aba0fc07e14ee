// The try's turns since a base world (the level as opened, or the world a command left), with
// a cursor for undo and redo. Every few turns it keeps a snapshot of what turns change (the
// ship, the lives, the score, the zones toggle, the guns destroyed since the base), so that the
// world after any turn is one snapshot and a few turns replayed without a window away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "world/World.h"

namespace play {

class History {
 public:
  // Turns between two snapshots: the most an Undo or Redo replays.
  static constexpr std::size_t kSnapshotEvery = 8;

  // Starts afresh from base: no turns.
  void Reset(const world::World& base);

  // A turn played live: key and the world it left. Drops the turns that could be redone.
  // won when this turn won the game.
  void Played(std::uint16_t key, const world::World& after, bool won);

  std::size_t Cursor() const { return cursor_; }      // turns applied
  std::size_t Turns() const { return keys_.size(); }  // turns kept, redoable ones included
  const std::vector<std::uint16_t>& Keys() const { return keys_; }
  // The turn (1-based) that won, when it is among the turns applied.
  std::optional<std::size_t> WinningTurn() const;

  // The world after `turn` turns (0 is the base), 0 <= turn <= Turns(); moves the cursor there.
  world::World MoveTo(std::size_t turn);
  // The world after `turn` turns without moving the cursor.
  world::World WorldAt(std::size_t turn) const;

  // Bytes the history holds beyond its base world (for the figures).
  std::size_t HeldBytes() const;

 private:
  struct Snapshot {
    std::int32_t shipX = 0, shipY = 0, shipDir = 0, shipLives = 0;
    std::int32_t livesShown = 0, score = 0, zonesShown = 0;
    std::uint16_t keyCode = 0;
    std::vector<std::uint16_t> destroyed;  // slots alive in the base and not now
  };
  Snapshot Take(const world::World& w) const;
  world::World Restore(const Snapshot& snapshot) const;

  world::World base_;
  std::vector<std::uint16_t> keys_;
  std::vector<Snapshot> snapshots_;  // snapshots_[i]: after i * kSnapshotEvery turns
  std::size_t cursor_ = 0;
  std::optional<std::size_t> winningTurn_;
};

}  // namespace play
