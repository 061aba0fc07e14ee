// The start level and New Game: random levels on the world's own generator.
#include "world/NewGame.h"

#include "world/Resets.h"

namespace world {

// Both functions fill the World they are given, then have the view draw its guns, ship and fire.
// StartLevel uses fixed numbers and NewGame typed ones, and both place the guns with RandomUnits.
// FireZones has to come after the guns and the ship are set, because the fire is worked out from
// them.
void StartLevel(World& world, platform::Random& random, GameView& view) {
  RandomGround(world, random);
  view.DrawGround();
  world.ShipX = 20;
  world.ShipY = 16;
  world.ShipLives = 3;
  world.ShipDir = Top;
  world.Score = 0;
  view.ScoreLabel();
  world.ShipGun = 5;
  ClearUnits(world);
  world.FinishX = 5;
  world.FinishY = 5;
  RandomUnits(world, random, 500, 6);
  view.DrawUnits();
  view.DrawShip();
  view.FireZones(world);
  world.LivesShown = world.ShipLives;
  view.LivesLabel();
  view.UpdateM();
}

void NewGame(World& world, platform::Random& random, GameView& view) {
  // The ranges in the prompts are not enforced here; RandomUnits cuts the count, so 900 fills 750
  // slots and -5 fills none.
  const std::int32_t count = view.AskNumber(
      "Number Of Units", "Please enter the number of units that you want (1-750)", "50");
  const std::int32_t largestGun =
      view.AskNumber("Unit Gun Size", "Please enter the unit gun size (1-12)", "4");

  // RandomUnits leaves slots above the count alone, so without this reset going from 500 guns to
  // 50 would leave slots 51 to 500 alive.
  ClearUnits(world);
  world.FinishX = 5;
  world.FinishY = 5;
  RandomUnits(world, random, count, largestGun);

  world.FinishX =
      view.AskNumber("Finish Position", "Please enter the X coordinate of the finish (1-40)", "5");
  world.FinishY =
      view.AskNumber("Finish Position", "Please enter the Y coordinate of the finish (1-32)", "5");
  world.ShipX =
      view.AskNumber("Ship Position", "Please enter the X coordinate of the Ship (1-40)", "20");
  world.ShipY =
      view.AskNumber("Ship Position", "Please enter the Y coordinate of the Ship (1-32)", "16");
  world.ShipLives =
      view.AskNumber("Ship Lives", "Please enter the number of lives for the Ship (1-5)", "3");

  world.ShipDir = Top;
  world.Score = 0;
  view.ScoreLabel();

  world.ShipGun = view.AskNumber("Ship Gun", "Please enter the Gun size for the Ship (1-12)", "5");

  view.DrawUnits();
  view.DrawShip();
  view.FireZones(world);
  world.LivesShown = world.ShipLives;
  view.UpdateM();
  view.LivesLabel();
}

}  // namespace world
