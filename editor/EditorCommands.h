// The level editor's commands: picking a cell with the mouse, placing and deleting guns, the
// ship and the finish, setting the ship's lives, and New Map.
#pragma once

#include <cstdint>

#include "platform/Random.h"
#include "world/GameView.h"
#include "world/World.h"

namespace editor {

// True when a release at (x, y) of the picture lies on it (0..799, 0..639).
bool OnPicture(std::int32_t x, std::int32_t y);

// PickCol := x div 20, PickRow := y div 20 (truncating toward zero).
void PickCell(world::World& world, std::int32_t x, std::int32_t y);

// The slot a new gun goes into: the first in 1..749 whose gun is not alive, else 750.
std::int32_t FreeSlot(const world::World& world);

// Place Gun: fills the free slot at the picked cell with direction d, alive, then asks its
// size ("New Unit"), then DrawUnits, DrawShip, FireZones, UpdateM.
void PlaceGun(world::World& world, world::GameView& view, std::int32_t direction);

// Place Ship: the ship at the picked cell facing d with 1 life (label Lives: 1), then asks its
// gun size ("Add Ship"), then DrawShip, FireZones, UpdateM.
void PlaceShip(world::World& world, world::GameView& view, std::int32_t direction);

// Place Finish at the picked cell; DrawShip, UpdateM.
void PlaceFinish(world::World& world, world::GameView& view);

// Empties the lowest slot whose gun stands on the picked cell, alive or not (none if no slot
// matches); DrawUnits, FireZones, UpdateM.
void DeleteGun(world::World& world, world::GameView& view);

// Zeroes the ship's fields and LivesShown (label Lives: 0); DrawShip, FireZones, UpdateM.
void DeleteShip(world::World& world, world::GameView& view);

// The finish to (0, 0), off the field; DrawShip, UpdateM.
void DeleteFinish(world::World& world, world::GameView& view);

// Asks the ship's lives ("Set Lives"); ShipLives and LivesShown := the answer, with its label.
// No repaint.
void SetLives(world::World& world, world::GameView& view);

// New Map, an empty map on fresh ground: ZonesShown := 2 and the window's focus; RandomGround,
// DrawGround; the ship at (20, 16) with 0 lives, gun 5, facing up, Score := 0 (label
// untouched); ClearUnits, the finish at (-1, -1); then DrawUnits, DrawShip, FireZones,
// LivesShown := 0, UpdateM, the lives label, and UpdateM twice more.
//
// Why this order: nothing reaches the picture before the first UpdateM, so the player sees the
// old level give way to the empty one in a single step, and the order of the layers among
// themselves does not show. The ground is painted here and at start-up only, since no other
// command changes it; the guns, ship and zone layers come out empty, as there are no guns, a
// ship with 0 lives is not drawn and nothing fires. ZonesShown := 2 and the focus repeat
// start-up's first steps; the editor refuses the G key, so the zones are shown already. The two
// further UpdateM compose the same picture again and show nothing new; they are the game's own
// sequence, kept because a front end sees every picture it is handed. The score label is left
// alone, so the old score stays on screen until a command sets the label.
void NewMap(world::World& world, platform::Random& random, world::GameView& view);

}  // namespace editor
