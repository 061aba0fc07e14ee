// A level as the checker sees it: the world a player starts from, its summary line and the
// problems a level designer would want to know of.
#pragma once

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

// The problems a level designer would want to know of, one plain sentence each, in a fixed
// order: the ship, the finish, the live guns (UnitAlive 1), slots the game ignores, then the
// ship's start in gun fire. Empty when there are none.
std::vector<std::string> Problems(const world::World& start);

}  // namespace check
