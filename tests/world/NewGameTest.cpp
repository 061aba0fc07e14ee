// The start level, and New Game: the eight questions in order, the level they build, and what
// they leave alone.
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "support/RecordingView.h"
#include "world/NewGame.h"
#include "world/Resets.h"
#include "world/Zones.h"

namespace {

using namespace world;
using testing_support::RecordingView;
using Calls = std::vector<std::string>;

// Runs StartLevel and NewGame on a world that has already been played in, then checks the result
// by replay. A second generator with the same seed feeds the reset functions in the expected
// order, so a missing, extra or reordered draw shows up as different guns or ground. RecordingView
// supplies the answers and notes the calls, which pins the order of questions and drawing. The
// starting world holds values unlike the defaults, so both leftovers and unwanted resets are
// visible.
World Started() {
  World w;
  platform::Random random(3);
  RandomGround(w, random);
  // Fills slots 1..750, more than either reset uses by default, so guns left behind by a missing
  // clear would be found.
  RandomUnits(w, random, 750, 9);
  w.GameVersion = GameVersionEditor;
  w.ZonesShown = ZonesHidden;
  w.Score = 777;
  return w;
}

TEST(StartLevel, BuildsTheLevelThenDrawsItLayerByLayer) {
  World w = Started();
  w.FinishX = w.FinishY = 9;
  // A marker with no part in a new level: it must still be 7 afterwards.
  w.PickCol = 7;
  const World before = w;
  RecordingView view(w);
  platform::Random random(77);
  StartLevel(w, random, view);

  EXPECT_EQ(view.calls, (Calls{"DrawGround", "label Score: 0", "DrawUnits", "DrawShip", "FireZones",
                               "label Lives: 3", "UpdateM"}));
  World expected = before;
  platform::Random draws(77);
  RandomGround(expected, draws);
  // Without this clear, slots 501..750 of the expected world would keep the guns from Started.
  ClearUnits(expected);
  RandomUnits(expected, draws, 500, 6);
  EXPECT_EQ(w.GroundMap, expected.GroundMap) << "the ground is drawn before the guns";
  for (int s = 1; s <= kSlots; ++s) {
    ASSERT_EQ(std::tie(w.UnitX[s], w.UnitY[s], w.UnitGun[s], w.UnitDir[s], w.UnitAlive[s]),
              std::tie(expected.UnitX[s], expected.UnitY[s], expected.UnitGun[s],
                       expected.UnitDir[s], expected.UnitAlive[s]))
        << "slot " << s;
  }
  EXPECT_EQ(std::tie(w.ShipX, w.ShipY, w.ShipDir, w.ShipLives, w.ShipGun, w.LivesShown, w.Score,
                     w.FinishX, w.FinishY),
            std::make_tuple(20, 16, Top, 3, 5, 3, 0, 5, 5));
  // Rebuilding from a copy changes nothing if the zones were computed last. Zones computed before
  // the ship or the guns were in place would differ here.
  World rebuilt = w;
  RebuildZones(rebuilt);
  EXPECT_EQ(w.ZoneMap, rebuilt.ZoneMap) << "the zones come from the finished level";
  EXPECT_EQ(std::tie(w.GameVersion, w.ZonesShown, w.PickCol),
            std::tie(before.GameVersion, before.ZonesShown, before.PickCol));
}

TEST(NewGame, DefaultsInTheirOrder) {
  World w = Started();
  const World before = w;
  RecordingView view(w);
  platform::Random random(42);
  NewGame(w, random, view);

  // Each position takes two questions, column then row. The score label appears between the lives
  // and the gun question, while the lives label waits until after the repaint.
  EXPECT_EQ(view.calls, (Calls{"ask Number Of Units", "ask Unit Gun Size", "ask Finish Position",
                               "ask Finish Position", "ask Ship Position", "ask Ship Position",
                               "ask Ship Lives", "label Score: 0", "ask Ship Gun", "DrawUnits",
                               "DrawShip", "FireZones", "UpdateM", "label Lives: 3"}));
  World expected = before;
  ClearUnits(expected);
  // The replay starts with the guns on a fresh seed 42, so a ground draw made by NewGame would
  // shift the values compared below.
  platform::Random draws(42);
  RandomUnits(expected, draws, 50, 4);
  for (int s = 1; s <= kSlots; ++s) {
    ASSERT_EQ(w.UnitX[s], expected.UnitX[s]) << s;
    ASSERT_EQ(w.UnitGun[s], expected.UnitGun[s]) << s;
    ASSERT_EQ(w.UnitAlive[s], s <= 50 ? 1 : 0) << s;
  }
  EXPECT_EQ(std::tie(w.FinishX, w.FinishY, w.ShipX, w.ShipY, w.ShipDir, w.ShipLives, w.ShipGun,
                     w.LivesShown, w.Score),
            std::make_tuple(5, 5, 20, 16, Top, 3, 5, 3, 0));
  EXPECT_EQ(w.GroundMap, before.GroundMap);
  EXPECT_EQ(w.GameVersion, GameVersionEditor);
  EXPECT_EQ(w.ZonesShown, ZonesHidden);
}

TEST(NewGame, AnswersGoWhereTheyBelong) {
  World w = Started();
  RecordingView view(w);
  // In the order asked: 750 guns, largest size 0, finish (40, 32), ship (1, 2), 5 lives, ship's
  // gun 12. The positions sit at the grid's edges, and column and row differ, so a swap is
  // noticed.
  view.answers = {"750", "0", "40", "32", "1", "2", "5", "12"};
  platform::Random random(1);
  NewGame(w, random, view);
  EXPECT_EQ(std::tie(w.FinishX, w.FinishY, w.ShipX, w.ShipY, w.ShipLives, w.ShipGun),
            std::make_tuple(40, 32, 1, 2, 5, 12));
  for (int s = 1; s <= kSlots; ++s) {
    ASSERT_EQ(w.UnitAlive[s], 1);
    ASSERT_EQ(w.UnitGun[s], 1) << "a largest size of 0 gives size 1";
  }
}

TEST(NewGame, BadAnswerStopsAtItsQuestion) {
  World w = Started();
  RecordingView view(w);
  // The first two answers are good numbers; the third, the finish column, cannot be converted, so
  // the exception must leave NewGame before another question is asked.
  view.answers = {"5", "2", "x1z"};
  platform::Random random(1);
  EXPECT_THROW(NewGame(w, random, view), platform::ConvertError);
  EXPECT_EQ(view.calls.back(), "ask Finish Position");
}

}  // namespace
