// The level editor's commands.
#include "editor/EditorCommands.h"

#include "world/Resets.h"
#include "world/Turn.h"

namespace editor {

namespace {

// Carries out each editor command by changing the world's fields in place, then having the view
// redraw what the change affects. The commands that place or delete work on the cell PickCell
// stored earlier, so a pick has to come first. The pick counts columns and rows from 0 while the
// level's cells count from 1, hence the added 1, which saturates instead of overflowing.
std::int32_t PickedColumn(const world::World& world) {
  return world::SaturatingAdd(world.PickCol, 1);
}

std::int32_t PickedRow(const world::World& world) { return world::SaturatingAdd(world.PickRow, 1); }

}  // namespace

bool OnPicture(std::int32_t x, std::int32_t y) {
  return x >= 0 && x < world::kPictureWidth && y >= 0 && y < world::kPictureHeight;
}

void PickCell(world::World& world, std::int32_t x, std::int32_t y) {
  // With 20-pixel cells, x = 799 gives column 39, which the commands use as cell 40. Division
  // truncates, so x = -5 gives column 0 just as x = 5 does; OnPicture is the test that tells them
  // apart.
  world.PickCol = x / world::kCellSize;
  world.PickRow = y / world::kCellSize;
}

std::int32_t FreeSlot(const world::World& world) {
  // The last slot is returned without a look at its gun, so once 1..749 are all taken each further
  // gun replaces the one in slot 750.
  for (std::int32_t s = 1; s < world::kSlots; ++s) {
    if (world.UnitAlive[s] == 0) return s;
  }
  return world::kSlots;
}

void PlaceGun(world::World& world, world::GameView& view, std::int32_t direction) {
  const std::int32_t s = FreeSlot(world);
  world.UnitX[s] = PickedColumn(world);
  world.UnitY[s] = PickedRow(world);
  world.UnitDir[s] = direction;
  world.UnitAlive[s] = 1;
  // The gun already stands in its slot, alive, while the question is open; UnitGun keeps the
  // slot's earlier value until the answer arrives.
  world.UnitGun[s] = view.AskNumber("New Unit", "Enter a Gun Size for this unit", "2");
  world::Repaint(world, view);
}

void PlaceShip(world::World& world, world::GameView& view, std::int32_t direction) {
  world.ShipX = PickedColumn(world);
  world.ShipY = PickedRow(world);
  world.ShipDir = direction;
  world.ShipLives = 1;
  world.LivesShown = 1;
  view.LivesLabel();
  world.ShipGun = view.AskNumber("Add Ship", "Enter a Gun Size for the Ship", "3");
  view.DrawShip();
  view.FireZones(world);
  view.UpdateM();
}

void PlaceFinish(world::World& world, world::GameView& view) {
  world.FinishX = PickedColumn(world);
  world.FinishY = PickedRow(world);
  view.DrawShip();
  view.UpdateM();
}

void DeleteGun(world::World& world, world::GameView& view) {
  const std::int32_t x = PickedColumn(world);
  const std::int32_t y = PickedRow(world);
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    if (world.UnitX[s] == x && world.UnitY[s] == y) {
      // Picks on the picture give cells 1..40 by 1..32, so a slot emptied to (0, 0) is not matched
      // by a later one.
      world.UnitX[s] = world.UnitY[s] = world.UnitGun[s] = world.UnitDir[s] = world.UnitAlive[s] =
          0;
      break;
    }
  }
  view.DrawUnits();
  view.FireZones(world);
  view.UpdateM();
}

void DeleteShip(world::World& world, world::GameView& view) {
  world.ShipX = world.ShipY = world.ShipDir = world.ShipGun = world.ShipLives = 0;
  world.LivesShown = 0;
  view.LivesLabel();
  view.DrawShip();
  view.FireZones(world);
  view.UpdateM();
}

void DeleteFinish(world::World& world, world::GameView& view) {
  world.FinishX = 0;
  world.FinishY = 0;
  view.DrawShip();
  view.UpdateM();
}

void SetLives(world::World& world, world::GameView& view) {
  // Asked before either field changes, so both keep their old values until there is an answer.
  const std::int32_t lives =
      view.AskNumber("Set Lives", "Enter the number of lives for the Ship", "2");
  world.ShipLives = lives;
  world.LivesShown = lives;
  view.LivesLabel();
}

void NewMap(world::World& world, platform::Random& random, world::GameView& view) {
  world.ZonesShown = world::ZonesVisible;
  view.FocusWindow();
  world::RandomGround(world, random);
  view.DrawGround();
  world.ShipX = 20;
  world.ShipY = 16;
  // The cell, facing and gun are filled in although the ship has no lives, so Set Lives alone is
  // enough to make it a ship at (20, 16) with gun 5.
  world.ShipLives = 0;
  world.ShipDir = world::Top;
  world.Score = 0;
  world.ShipGun = 5;
  world::ClearUnits(world);
  world.FinishX = -1;
  world.FinishY = -1;
  view.DrawUnits();
  view.DrawShip();
  view.FireZones(world);
  world.LivesShown = world.ShipLives;
  view.UpdateM();
  view.LivesLabel();
  view.UpdateM();
  view.UpdateM();
}

}  // namespace editor
