// The fire-zone rule: which cells are under gun fire, the ship's fire, or both.
#include "world/Zones.h"

#include <algorithm>

namespace world {

namespace {

struct Step {
  std::int32_t dx;
  std::int32_t dy;
};

constexpr Step StepOf(std::int32_t direction) {
  switch (direction) {
    case Right:
      return {1, 0};
    case Bottom:
      return {0, 1};
    case Left:
      return {-1, 0};
    default:
      return {0, -1};  // Top
  }
}

// Calls mark(x, y) for each cell of the run of `size` cells from (x, y) in `direction`, up to
// the edge of the grid. The caller guarantees (x, y) is in the grid and the direction valid.
template <typename Mark>
void Run(std::int32_t x, std::int32_t y, std::int32_t direction, std::int32_t size, Mark mark) {
  const Step step = StepOf(direction);
  // The grid is at most 40 cells wide, so a longer run is cut at its edge anyway.
  const std::int32_t length = std::min(size, std::max(kColumns, kRows));
  for (std::int32_t i = 0; i < length; ++i) {
    x += step.dx;
    y += step.dy;
    if (!InGrid(x, y)) return;
    mark(x, y);
  }
}

}  // namespace

void RebuildZones(World& world) {
  for (auto& column : world.ZoneMap) column.fill(ZoneClear);

  for (std::int32_t s = 1; s <= kSlots; ++s) {
    if (world.UnitAlive[s] != 1 || !IsDirection(world.UnitDir[s])) continue;
    if (!InGrid(world.UnitX[s], world.UnitY[s])) continue;
    Run(world.UnitX[s], world.UnitY[s], world.UnitDir[s], world.UnitGun[s],
        [&](std::int32_t x, std::int32_t y) { world.ZoneMap[x][y] = ZoneDanger; });
  }

  if (world.ShipLives > 0 && IsDirection(world.ShipDir) && InGrid(world.ShipX, world.ShipY)) {
    Run(world.ShipX, world.ShipY, world.ShipDir, world.ShipGun,
        [&](std::int32_t x, std::int32_t y) {
          std::int32_t& cell = world.ZoneMap[x][y];
          if (cell == ZoneClear) cell = ZoneOwnFire;
          if (cell == ZoneDanger) cell = ZoneBoth;
        });
  }
}

}  // namespace world
