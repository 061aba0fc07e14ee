// One turn of play on the checker's search states, through the game's own key handler.
//
// A search state is the part of the world that turns change and later turns depend on: the
// ship's cell, facing and lives, and which of the guns that can ever be destroyed are alive.
// Everything else a turn reads keeps its start value for ever: a gun is destroyed only when it
// is alive and under the ship's fire, so never when it stands outside the grid or when the
// ship cannot fire. The score is left out, since it never changes what a key does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/World.h"

namespace check {

// How a state is written in 64-bit words: the ship's cell, then its facing and lives, then one
// bit for each gun that can ever be destroyed.
class StateFormat {
 public:
  explicit StateFormat(const world::World& start);

  std::size_t Words() const { return words_; }

  void Encode(const world::World& w, std::uint64_t* state) const;
  // Puts the state into a world that started as the start world.
  void Decode(const std::uint64_t* state, world::World& w) const;

  static std::int32_t ShipX(const std::uint64_t* state) {
    return static_cast<std::int32_t>(state[0] & 0xFFFFFFFFu);
  }
  static std::int32_t ShipY(const std::uint64_t* state) {
    return static_cast<std::int32_t>(state[0] >> 32);
  }
  static std::int32_t ShipLives(const std::uint64_t* state) {
    return static_cast<std::int32_t>(state[1] >> 32);
  }

 private:
  std::vector<std::int32_t> slots_;  // the guns that can ever be destroyed
  std::size_t words_ = 2;
};

// What a turn did besides leading to the next state.
struct TurnEnd {
  bool won = false;                 // the turn showed the win message
  std::int32_t livesAtWin = 0;      // ShipLives when it was shown
  std::int32_t deathsAfterWin = 0;  // deaths in the same turn after it: guns on the finish
  std::int32_t lives = 0;           // ShipLives when the turn ends
};

// Plays turns from search states. The start world must be in the game version.
class TurnPlayer {
 public:
  explicit TurnPlayer(const world::World& start);

  const StateFormat& Format() const { return format_; }

  // One turn: the state's world, the key pressed through world::FormKeyDown with a view that
  // shows nothing, and the state after the turn written to `next`.
  TurnEnd Play(const std::uint64_t* from, std::uint16_t key, std::uint64_t* next);

  // Only the key's move or turn of the ship (world::ApplyKey), written to `moved`. The rest of
  // a turn depends on nothing else, so turns that move to the same state end the same way.
  void Move(const std::uint64_t* from, std::uint16_t key, std::uint64_t* moved);

 private:
  StateFormat format_;
  std::int32_t startScore_;
  std::int32_t startLivesShown_;
  world::World world_;  // the start world, with the state being played put into it
};

}  // namespace check
