// A level as the checker sees it: the world a player starts from, its summary line and the
// problems a level designer would want to know of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/LevelFile.h"
#include "world/World.h"

namespace check {

// The world a player starts from after loading the level in the game version: a fresh world,
// GameVersion 1, the level's ship, finish and slots, LivesShown := ShipLives.
world::World StartWorld(const editor::LevelValues& level);

// "ship at (1, 1) facing Right, 3 lives, gun 4; finish at (40, 32); 36 live guns".
std::string Summary(const world::World& start);

// A cell of the field as the level gives it: 1..40 by 1..32 inside the grid, anything else
// outside it.
struct Place {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

// A problem a level designer would want to know of: one plain sentence, and the cells it is
// about, each once, in the order the sentence names them (the ship's start, the finish, each
// gun's cell in slot order); none when it is about no cell (no ship, no finish).
struct Problem {
  std::string text;
  std::vector<Place> cells;
  friend bool operator==(const Problem&, const Problem&) = default;
};

// The level's problems in a fixed order: the ship, the finish, the live guns (UnitAlive 1),
// slots the game ignores, then the ship's start in gun fire. Empty when there are none.
std::vector<Problem> Problems(const world::World& start);

}  // namespace check
