// New Game: a random level built from eight typed numbers, on the ground as it is.
#pragma once

#include "platform/Random.h"
#include "world/GameView.h"
#include "world/World.h"

namespace world {

// Asks the count and the largest gun size; ClearUnits with the finish at (5, 5);
// RandomUnits(count, largest); asks the finish's and the ship's cells and the ship's lives;
// ShipDir := Top, Score := 0 with its label; asks the ship's gun size; then DrawUnits,
// DrawShip, FireZones, LivesShown := ShipLives, UpdateM and the lives label.
// A conversion error leaves the command at that question; undoing what it changed is the
// caller's part.
void NewGame(World& world, platform::Random& random, GameView& view);

}  // namespace world
