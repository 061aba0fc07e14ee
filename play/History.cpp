// The try's turns, with snapshots for undo and redo.
#include "play/History.h"

#include "world/GameView.h"
#include "world/Turn.h"
#include "world/Zones.h"

namespace play {

void History::Reset(const world::World& base) {
  // The base must be set before Take runs, since Take lists the guns destroyed by comparing with
  // base_.
  base_ = base;
  keys_.clear();
  snapshots_.clear();
  snapshots_.push_back(Take(base));
  cursor_ = 0;
  winningTurn_.reset();
}

void History::Played(std::uint16_t key, const world::World& after, bool won) {
  // Cuts off the turns past the cursor. With 20 turns kept and the cursor at 10, ten keys stay and
  // two snapshots, those of turns 0 and 8.
  keys_.resize(cursor_);
  snapshots_.resize(cursor_ / kSnapshotEvery + 1);
  // A win among the dropped turns is forgotten; one at or before the cursor stands, and later wins
  // do not replace it.
  if (winningTurn_ && *winningTurn_ > cursor_) winningTurn_.reset();
  keys_.push_back(key);
  ++cursor_;
  if (won && !winningTurn_) winningTurn_ = cursor_;
  if (cursor_ % kSnapshotEvery == 0) snapshots_.push_back(Take(after));
}

std::optional<std::size_t> History::WinningTurn() const {
  // A win that was undone is hidden, not erased, so redoing past it shows it again.
  if (winningTurn_ && *winningTurn_ <= cursor_) return winningTurn_;
  return std::nullopt;
}

History::Snapshot History::Take(const world::World& w) const {
  Snapshot snapshot;
  snapshot.shipX = w.ShipX;
  snapshot.shipY = w.ShipY;
  snapshot.shipDir = w.ShipDir;
  snapshot.shipLives = w.ShipLives;
  snapshot.livesShown = w.LivesShown;
  snapshot.score = w.Score;
  snapshot.zonesShown = w.ZonesShown;
  snapshot.keyCode = w.KeyCode;
  for (std::size_t s = 1; s <= world::kSlots; ++s) {
    if (base_.UnitAlive[s] == 1 && w.UnitAlive[s] != 1) {
      snapshot.destroyed.push_back(static_cast<std::uint16_t>(s));
    }
  }
  return snapshot;
}

world::World History::Restore(const Snapshot& snapshot) const {
  world::World w = base_;
  w.ShipX = snapshot.shipX;
  w.ShipY = snapshot.shipY;
  w.ShipDir = snapshot.shipDir;
  w.ShipLives = snapshot.shipLives;
  w.LivesShown = snapshot.livesShown;
  w.Score = snapshot.score;
  w.ZonesShown = snapshot.zonesShown;
  w.KeyCode = snapshot.keyCode;
  // A turn only ever destroys a gun that is alive: it sets UnitAlive from 1 to 0.
  for (std::uint16_t s : snapshot.destroyed) w.UnitAlive[s] = 0;
  // Every turn ends with the zones rebuilt from the state it leaves.
  world::RebuildZones(w);
  return w;
}

world::World History::WorldAt(std::size_t turn) const {
  if (turn > keys_.size()) turn = keys_.size();
  // Turn 21 starts from snapshot 2, the world after turn 16, and replays keys_[16] to keys_[20].
  // At most seven turns are replayed.
  const std::size_t kept = turn / kSnapshotEvery;
  world::World w = kept == 0 ? base_ : Restore(snapshots_[kept]);
  world::SilentView silent;
  for (std::size_t at = kept * kSnapshotEvery; at < turn; ++at) {
    world::FormKeyDown(w, silent, keys_[at]);
  }
  return w;
}

world::World History::MoveTo(std::size_t turn) {
  // Clamped here as well as in WorldAt, so that cursor_ never passes the keys kept; Played relies
  // on that when it shortens keys_.
  if (turn > keys_.size()) turn = keys_.size();
  world::World w = WorldAt(turn);
  cursor_ = turn;
  return w;
}

std::size_t History::HeldBytes() const {
  std::size_t bytes =
      keys_.capacity() * sizeof(std::uint16_t) + snapshots_.capacity() * sizeof(Snapshot);
  for (const Snapshot& snapshot : snapshots_) {
    // The size of a Snapshot leaves out what its vector holds on the heap, so that is added for
    // each one.
    bytes += snapshot.destroyed.capacity() * sizeof(std::uint16_t);
  }
  return bytes;
}

}  // namespace play
