// The two random levels of the game: the start level the window opens on, and New Game's,
// built from eight typed numbers on the ground as it is.
#pragma once

#include "platform/Random.h"
#include "world/GameView.h"
#include "world/World.h"

namespace world {

// The start level, set up as the window is about to come on screen: fresh ground drawn
// (RandomGround, DrawGround); the ship at (20, 16) facing up with 3 lives, Score := 0 with its
// label, ship gun 5; ClearUnits, the finish at (5, 5) and RandomUnits(500, 6); then DrawUnits,
// DrawShip, FireZones, LivesShown := ShipLives with its label, and UpdateM last.
//
// Why this order: the guns, the ship and the zones are drawn only once the level is complete,
// the zones last because their runs start from the guns and the ship just placed. Nothing
// reaches the picture before UpdateM, and the window comes on screen right after it, so the
// player's first sight is the whole level with both labels already right. Were UpdateM earlier,
// the window would open on bare ground, or on zones without their guns, and keep showing that
// until the first key press. The ground is painted here and by New Map only, as nothing else
// changes it.
void StartLevel(World& world, platform::Random& random, GameView& view);

// New Game: asks the count and the largest gun size; ClearUnits with the finish at (5, 5);
// RandomUnits(count, largest); asks the finish's and the ship's cells and the ship's lives;
// ShipDir := Top, Score := 0 with its label; asks the ship's gun size; then DrawUnits,
// DrawShip, FireZones, LivesShown := ShipLives, UpdateM and the lives label.
// A conversion error leaves the command at that question; undoing what it changed is the
// caller's part.
//
// Why this order: the score label reads Score: 0 while the last question is still open, but
// the field keeps showing the old level until every answer is in, and is then redrawn at once,
// so the player never sees a level half replaced; a bad answer ends the command before any
// repaint. The ground is not part of New Game and is not redrawn. The lives label follows
// UpdateM: both reach the screen together once the command ends, and this is the order a
// front end that records them sees.
void NewGame(World& world, platform::Random& random, GameView& view);

}  // namespace world
