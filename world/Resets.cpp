// The three resets of the world that start-up, New Game and New Map share.
#include "world/Resets.h"

#include <algorithm>

namespace world {

// Overwrites parts of the World in place, so ClearUnits has to run before RandomUnits when a
// shorter list of guns replaces a longer one.
void ClearUnits(World& world) {
  world.UnitX.fill(0);
  world.UnitY.fill(0);
  world.UnitGun.fill(0);
  world.UnitDir.fill(0);
  world.UnitAlive.fill(0);
}

void RandomGround(World& world, platform::Random& random) {
  for (std::int32_t x = 1; x <= kColumns; ++x) {
    for (std::int32_t y = 1; y <= kRows; ++y) world.GroundMap[x][y] = random.Next(3) + 1;
  }
}

void RandomUnits(World& world, platform::Random& random, std::int32_t count, std::int32_t maxGun) {
  const std::int32_t filled = std::clamp(count, 0, kSlots);
  for (std::int32_t s = 1; s <= filled; ++s) {
    // Cells are drawn without a check for repeats, so two guns can share one, or land on the ship
    // or the finish.
    world.UnitX[s] = random.Next(kColumns) + 1;
    world.UnitY[s] = random.Next(kRows) + 1;
    world.UnitGun[s] = random.Next(maxGun) + 1;
    world.UnitDir[s] = random.Next(4) + 1;
    world.UnitAlive[s] = 1;
  }
}

}  // namespace world
