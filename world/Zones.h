// The fire-zone rule: which cells are under gun fire, the ship's fire, or both.
#pragma once

#include "world/World.h"

namespace world {

// Rebuilds ZoneMap from scratch: all ZoneClear; then for each slot 1..750 whose gun is alive
// with a direction 1..4, a run of UnitGun cells from the gun's cell (not including it) marked
// ZoneDanger; then, while ShipLives > 0 and ShipDir is 1..4, the ship's run of ShipGun cells,
// each ZoneClear cell becoming ZoneOwnFire and each ZoneDanger cell ZoneBoth.
// A run stops at the edge of the grid; a size below 1, or a gun or ship standing outside the
// grid, makes no run.
void RebuildZones(World& world);

}  // namespace world
