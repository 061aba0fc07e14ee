// The editor's commands: picking, slot choice, placing and deleting, Set Lives, New Map, and
// the order of what each one shows and repaints.
#include <gtest/gtest.h>

#include <climits>

#include "editor/EditorCommands.h"
#include "platform/Error.h"
#include "support/RecordingView.h"

namespace {

using namespace world;
using testing_support::PutGun;
using testing_support::RecordingView;
using testing_support::ShipAt;
using Calls = std::vector<std::string>;

// A cell is 20 pixels wide and high, and the division drops the fraction toward zero: 799 / 20 is
// 39, -19 / 20 is 0 and -20 / 20 is -1. The pick is not clamped to the map, so y = 660 gives row
// 33 although the last row is 31.
TEST(Editor, PickingTruncatesTowardZero) {
  struct Case {
    std::int32_t x, y, col, row;
  };
  for (const Case c :
       {Case{0, 0, 0, 0}, Case{799, 639, 39, 31}, Case{19, 20, 0, 1}, Case{-19, -1, 0, 0},
        Case{-20, 660, -1, 33}, Case{INT_MIN, INT_MAX, INT_MIN / 20, INT_MAX / 20}}) {
    World w;
    editor::PickCell(w, c.x, c.y);
    EXPECT_EQ(w.PickCol, c.col) << c.x;
    EXPECT_EQ(w.PickRow, c.row) << c.y;
  }
  // The far edges, 800 and 640, are outside. x = -1 is refused here although PickCell would round
  // it into column 0, so the bounds must be tested on the pixel and not on the picked cell.
  EXPECT_TRUE(editor::OnPicture(0, 0));
  EXPECT_TRUE(editor::OnPicture(799, 639));
  EXPECT_FALSE(editor::OnPicture(800, 10));
  EXPECT_FALSE(editor::OnPicture(10, 640));
  EXPECT_FALSE(editor::OnPicture(-1, 10));
}

TEST(Editor, NewGunTakesTheFirstFreeSlotElseTheLast) {
  World w;
  EXPECT_EQ(editor::FreeSlot(w), 1);
  // UnitAlive alone decides whether a slot is free. With every slot alive the answer is the last
  // slot, the same as when only slot 750 is free, so the result does not tell a full map from one
  // free slot.
  for (int s = 1; s <= kSlots; ++s) w.UnitAlive[s] = 1;
  EXPECT_EQ(editor::FreeSlot(w), kSlots);
  w.UnitAlive[300] = 0;
  EXPECT_EQ(editor::FreeSlot(w), 300) << "a destroyed gun's slot is reused";
  w.UnitAlive[300] = 1;
  w.UnitAlive[750] = 0;
  EXPECT_EQ(editor::FreeSlot(w), kSlots);
}

TEST(Editor, PlaceGunFillsTheSlotAsksAndRepaints) {
  World w = ShipAt(20, 16, Top);
  PutGun(w, 1, 3, 3, Right, 2);
  w.PickCol = 2;  // the cell of the gun in slot 1: guns may share a cell
  w.PickRow = 2;
  RecordingView view(w);
  // The text given to the "New Unit" question becomes the new unit's UnitGun.
  view.answers = {"7"};
  editor::PlaceGun(w, view, Left);
  EXPECT_EQ(view.calls, (Calls{"ask New Unit", "DrawUnits", "DrawShip", "FireZones", "UpdateM"}));
  // Slot 1 is alive, so the gun goes to slot 2. Picks count from 0 and map cells from 1, which
  // turns pick 2,2 into cell 3,3.
  EXPECT_EQ(std::tie(w.UnitX[2], w.UnitY[2], w.UnitDir[2], w.UnitAlive[2], w.UnitGun[2]),
            std::make_tuple(3, 3, Left, 1, 7));
  // The new gun at 3,3 faces left, so the cell beside it, 2,3, must be marked.
  EXPECT_EQ(w.ZoneMap[2][3], ZoneDanger);
}

// The ship starts with 4 lives and gun 5. Lives go to 1 and the label follows before the question
// is asked; only then does the answer replace the gun. Pick 0,31 becomes cell 1,32.
TEST(Editor, PlaceShipResetsLivesBeforeAskingItsGun) {
  World w = ShipAt(20, 16, Top, 4, 5);
  w.PickCol = 0;
  w.PickRow = 31;
  RecordingView view(w);
  view.answers = {"2"};
  editor::PlaceShip(w, view, Right);
  EXPECT_EQ(view.calls,
            (Calls{"label Lives: 1", "ask Add Ship", "DrawShip", "FireZones", "UpdateM"}));
  EXPECT_EQ(std::tie(w.ShipX, w.ShipY, w.ShipDir, w.ShipLives, w.LivesShown, w.ShipGun),
            std::make_tuple(1, 32, Right, 1, 1, 2));
}

// Deleting stores 0,0, which no cell uses because cells count from 1. Neither command recomputes
// the fire zones or redraws the units.
TEST(Editor, FinishCommandsRepaintShipLayerOnly) {
  World w;
  w.PickCol = 39;
  w.PickRow = 0;
  RecordingView view(w);
  editor::PlaceFinish(w, view);
  EXPECT_EQ(std::tie(w.FinishX, w.FinishY), std::make_tuple(40, 1));
  editor::DeleteFinish(w, view);
  EXPECT_EQ(std::tie(w.FinishX, w.FinishY), std::make_tuple(0, 0));
  EXPECT_EQ(view.calls, (Calls{"DrawShip", "UpdateM", "DrawShip", "UpdateM"}));
}

TEST(Editor, DeleteGunRemovesOnlyTheLowestMatchingSlot) {
  World w;
  PutGun(w, 5, 8, 9, Right, 2, 0);  // destroyed guns are removed too
  PutGun(w, 9, 8, 9, Top, 3);
  PutGun(w, 12, 1, 1, Top, 3);
  w.PickCol = 7;
  w.PickRow = 8;
  RecordingView view(w);
  editor::DeleteGun(w, view);
  // The OR is 0 only if all five fields are 0, so one check proves the whole slot was cleared.
  EXPECT_EQ(w.UnitX[5] | w.UnitY[5] | w.UnitGun[5] | w.UnitDir[5] | w.UnitAlive[5], 0);
  EXPECT_EQ(w.UnitAlive[9], 1);
  editor::DeleteGun(w, view);
  EXPECT_EQ(w.UnitX[9] | w.UnitY[9] | w.UnitGun[9] | w.UnitDir[9] | w.UnitAlive[9], 0);
  const World before = w;
  editor::DeleteGun(w, view);  // an empty cell: nothing changes, but it still repaints
  EXPECT_EQ(w.UnitAlive, before.UnitAlive);
  EXPECT_EQ(w.UnitX[12], 1);
  // Each of the three deletes makes three calls, so index 6 is the first call of the delete that
  // found no gun.
  EXPECT_EQ(view.calls.size(), 9u);
  EXPECT_EQ(view.calls[6], "DrawUnits");
}

// No cell is picked here: DeleteShip clears the ship wherever it stands.
TEST(Editor, DeleteShipThenSetLives) {
  World w = ShipAt(20, 16, Top, 3, 5);
  RecordingView view(w);
  editor::DeleteShip(w, view);
  EXPECT_EQ(std::tie(w.ShipX, w.ShipY, w.ShipDir, w.ShipGun, w.ShipLives, w.LivesShown),
            std::make_tuple(0, 0, 0, 0, 0, 0));
  view.answers = {"3"};
  editor::SetLives(w, view);
  EXPECT_EQ(view.calls, (Calls{"label Lives: 0", "DrawShip", "FireZones", "UpdateM",
                               "ask Set Lives", "label Lives: 3"}))
      << "Set Lives does not repaint";
  EXPECT_EQ(w.ShipLives, 3);
  // Text that is no number throws before ShipLives is written, so the 3 set above survives.
  view.answers = {"three"};
  EXPECT_THROW(editor::SetLives(w, view), platform::ConvertError);
  EXPECT_EQ(w.ShipLives, 3);
}

TEST(Editor, NewMapStartsAnEmptyMapOnFreshGround) {
  World w = ShipAt(3, 4, Left, 2, 9);
  PutGun(w, 17, 1, 1, Top, 3);
  w.Score = 900;
  w.ZonesShown = ZonesHidden;
  platform::Random random(8);
  RecordingView view(w);
  editor::NewMap(w, random, view);
  EXPECT_EQ(view.calls, (Calls{"focus", "DrawGround", "DrawUnits", "DrawShip", "FireZones",
                               "UpdateM", "label Lives: 0", "UpdateM", "UpdateM"}))
      << "the score label is not updated";
  // The finish becomes -1,-1 here, not the 0,0 that DeleteFinish leaves, and hidden zones are
  // switched back on.
  EXPECT_EQ(std::tie(w.ShipX, w.ShipY, w.ShipLives, w.ShipDir, w.ShipGun, w.Score, w.FinishX,
                     w.FinishY, w.ZonesShown, w.LivesShown),
            std::make_tuple(20, 16, 0, Top, 5, 0, -1, -1, ZonesVisible, 0));
  EXPECT_EQ(w.UnitAlive[17] | w.UnitX[17], 0);
  // A second generator with the same seed repeats the sequence, so this holds only while cell 1,1
  // takes the first number drawn. Another draw ahead of it in NewMap would break the match.
  platform::Random ground(8);
  EXPECT_EQ(w.GroundMap[1][1], ground.Next(3) + 1);
}

// Turning a pick into a cell adds 1, which would overflow a signed int at INT_MAX. The result must
// stay at INT_MAX, and PlaceGun must also get through its zone and repaint steps with a gun that
// far off the map.
TEST(Editor, PickAtTheLimitsDoesNotOverflow) {
  World w;
  w.PickCol = INT_MAX;
  w.PickRow = INT_MAX;
  RecordingView view(w);
  editor::PlaceFinish(w, view);
  EXPECT_EQ(w.FinishX, INT_MAX);
  editor::PlaceGun(w, view, Right);
  EXPECT_EQ(w.UnitX[1], INT_MAX);
}

}  // namespace
