// The three resets of the world that start-up, New Game and New Map share.
#pragma once

#include <cstdint>

#include "platform/Random.h"
#include "world/World.h"

namespace world {

// Sets all five fields of every slot 1..750 to 0.
void ClearUnits(World& world);

// GroundMap[x][y] := Random(3) + 1, x from 1 to 40 (outer loop), y from 1 to 32.
void RandomGround(World& world, platform::Random& random);

// For slot s from 1 to min(max(count, 0), 750), draws in this order: UnitX := Random(40) + 1,
// UnitY := Random(32) + 1, UnitGun := Random(maxGun) + 1 (1 for maxGun <= 0),
// UnitDir := Random(4) + 1; then UnitAlive := 1. Slots above the count are left as they are.
void RandomUnits(World& world, platform::Random& random, std::int32_t count, std::int32_t maxGun);

}  // namespace world
