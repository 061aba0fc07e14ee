// One turn of the game: the key table, moving and turning, the position check.
#include "world/Turn.h"

#include "world/Zones.h"

namespace world {

// Carries a key press through one turn. FormKeyDown stores the key in the World, KeyPressin
// applies it and has the fire zones rebuilt, and PosCheck then compares the ship and the guns with
// ZoneMap. Deaths go through killship, which returns, so the check runs on after one. Note sums up
// the reported events, keeping the lives at the first win and counting later deaths apart.
void Note(TurnResult& result, TurnEvent event, const World& world) {
  switch (event) {
    case TurnEvent::Won:
      if (!result.won) result.livesAtWin = world.ShipLives;
      result.won = true;
      break;
    case TurnEvent::Died:
      ++(result.won ? result.deathsAfterWin : result.deaths);
      break;
    case TurnEvent::Destroyed:
      ++result.destroyed;
      break;
  }
}

void FireZones(World& world, GameView& view) {
  RebuildZones(world);
  view.PaintZones();
}

void Repaint(World& world, GameView& view) {
  view.DrawUnits();
  view.DrawShip();
  view.FireZones(world);
  view.UpdateM();
}

void FormKeyDown(World& world, GameView& view, std::uint16_t key) {
  if (world.GameVersion == GameVersionEditor) view.Message(kGameOnlyMessage);
  if (world.GameVersion == GameVersionGame) {
    world.KeyCode = key;
    view.KeyPressin(world);
  }
}

namespace {

std::int32_t TurnAnticlockwise(std::int32_t d) {
  switch (d) {
    case Right:
      return Top;
    case Bottom:
      return Right;
    case Left:
      return Bottom;
    case Top:
      return Left;
    default:
      return d;
  }
}

std::int32_t TurnClockwise(std::int32_t d) {
  switch (d) {
    case Right:
      return Bottom;
    case Bottom:
      return Left;
    case Left:
      return Top;
    case Top:
      return Right;
    default:
      return d;
  }
}

}  // namespace

void ApplyKey(World& world) {
  switch (world.KeyCode) {
    case KeyUp:
      // Only the edge cell itself blocks a move: a ship at y = 1 stays there, while one at y = 35
      // steps to 34.
      if (world.ShipY != 1) world.ShipY = SaturatingAdd(world.ShipY, -1);
      break;
    case KeyLeft:
      if (world.ShipX != 1) world.ShipX = SaturatingAdd(world.ShipX, -1);
      break;
    case KeyRight:
      if (world.ShipX != kColumns) world.ShipX = SaturatingAdd(world.ShipX, 1);
      break;
    case KeyDown:
      if (world.ShipY != kRows) world.ShipY = SaturatingAdd(world.ShipY, 1);
      break;
    case KeyC:
      world.ShipDir = TurnAnticlockwise(world.ShipDir);
      break;
    case KeyV:
      world.ShipDir = TurnClockwise(world.ShipDir);
      break;
    default:
      break;
  }
}

void KeyPressin(World& world, GameView& view) {
  if (world.ShipLives > 0) {
    ApplyKey(world);
    view.FireZones(world);
    view.PosCheck(world);
  }
  // Stands outside the lives test, so G still works when the ship has no lives left.
  if (world.KeyCode == KeyG) {
    world.ZonesShown = world.ZonesShown == ZonesVisible ? ZonesHidden : ZonesVisible;
    view.UpdateM();
  }
}

void PosCheck(World& world, GameView& view) {
  if (UnderGunFire(ZoneAt(world, world.ShipX, world.ShipY))) view.killship(world);

  if (world.FinishX == world.ShipX && world.FinishY == world.ShipY) {
    // Reported before ShipLives becomes 0, since Note reads the lives for livesAtWin.
    view.Happened(TurnEvent::Won, world);
    view.Message(kWonMessage);
    world.LivesShown = SaturatingAdd(world.ShipLives, 1);
    world.Score = SaturatingAdd(world.Score, 1500);
    view.ScoreLabel();
    view.LivesLabel();
    // Ends play, as KeyPressin moves only a ship with lives. ZoneMap is not rebuilt at this point,
    // so the ship's fire can still destroy guns in the loop below.
    world.ShipLives = 0;
  }

  for (std::int32_t s = 1; s <= kSlots; ++s) {
    if (world.UnitAlive[s] != 1) continue;
    if (UnderShipFire(ZoneAt(world, world.UnitX[s], world.UnitY[s]))) {
      world.UnitAlive[s] = 0;
      world.Score = SaturatingAdd(world.Score, 50);
      view.Happened(TurnEvent::Destroyed, world);
      view.ScoreLabel();
    }
    // The ship's run starts one cell past it, so its fire does not hit a gun on its own cell. Each
    // such gun costs a life: two of them take 3 lives down to 1.
    if (world.UnitX[s] == world.ShipX && world.UnitY[s] == world.ShipY) view.killship(world);
  }

  Repaint(world, view);
}

void killship(World& world, GameView& view) {
  world.Score = SaturatingAdd(world.Score, -2000);
  world.ShipLives = SaturatingAdd(world.ShipLives, -1);
  view.ScoreLabel();
  world.LivesShown = world.ShipLives;
  view.LivesLabel();
  view.Happened(TurnEvent::Died, world);
  view.Message(kDeadMessage);
  Repaint(world, view);
}

}  // namespace world
