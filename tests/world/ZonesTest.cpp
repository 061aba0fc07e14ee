// The fire-zone rule: runs of guns and of the ship, their overlap, the grid's edges and the
// values from outside that must never index past the grid or the slots.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "support/RecordingView.h"
#include "world/Zones.h"

namespace {

using namespace world;
using testing_support::PutGun;
using testing_support::ShipAt;
using Cells = std::set<std::pair<int, int>>;

// Every cell holding the given code.
Cells CellsWith(const World& w, std::int32_t code) {
  Cells cells;
  // Grid coordinates count from 1, so the last column and row are included. Any entries with index
  // 0 are not looked at.
  for (int x = 1; x <= kColumns; ++x) {
    for (int y = 1; y <= kRows; ++y) {
      if (w.ZoneMap[x][y] == code) cells.insert({x, y});
    }
  }
  return cells;
}

// A world with no ship and no finish.
World Empty() { return ShipAt(0, 0, 0, 0, 0); }

// One gun and the complete set of cells it must endanger. Comparing whole sets means that a cell
// too many fails just like a missing one.
struct GunRun {
  const char* name;
  std::int32_t x, y, dir, gun, alive;
  Cells danger;
};

class GunRunTest : public ::testing::TestWithParam<GunRun> {};

TEST_P(GunRunTest, MarksExactlyTheRun) {
  const GunRun& c = GetParam();
  World w = Empty();
  // The world has no ship, so any own-fire or mixed code would be an error.
  PutGun(w, 7, c.x, c.y, c.dir, c.gun, c.alive);
  RebuildZones(w);
  EXPECT_EQ(CellsWith(w, ZoneDanger), c.danger);
  EXPECT_TRUE(CellsWith(w, ZoneOwnFire).empty());
  EXPECT_TRUE(CellsWith(w, ZoneBoth).empty());
}

// A run starts next to the gun: size 3 facing Right from (10, 10) marks columns 11..13. At an edge
// it is cut, not wrapped: from (39, 5) size 4 marks only column 40, and size INT_MAX must end
// there too without overflowing. Only an alive value of exactly 1 fires. A gun off the grid marks
// nothing, even at (0, 5) facing Right, where its run would enter the grid.
INSTANTIATE_TEST_SUITE_P(
    Runs, GunRunTest,
    ::testing::Values(GunRun{"Right3", 10, 10, Right, 3, 1, {{11, 10}, {12, 10}, {13, 10}}},
                      GunRun{"Bottom2", 10, 10, Bottom, 2, 1, {{10, 11}, {10, 12}}},
                      GunRun{"Left1", 10, 10, Left, 1, 1, {{9, 10}}},
                      GunRun{"Top2", 10, 10, Top, 2, 1, {{10, 9}, {10, 8}}},
                      GunRun{"StopsAtRightEdge", 39, 5, Right, 4, 1, {{40, 5}}},
                      GunRun{"NoWrapFromColumn40", 40, 5, Right, 3, 1, {}},
                      GunRun{"StopsAtTopEdge", 3, 2, Top, 3, 1, {{3, 1}}},
                      GunRun{"StopsAtBottomEdge", 3, 31, Bottom, 9, 1, {{3, 32}}},
                      GunRun{"NoWrapFromColumn1", 1, 5, Left, 2, 1, {}},
                      GunRun{"HugeSizeCutAtEdge", 38, 1, Right, INT_MAX, 1, {{39, 1}, {40, 1}}},
                      GunRun{"SizeZero", 10, 10, Right, 0, 1, {}},
                      GunRun{"SizeNegative", 10, 10, Right, -5, 1, {}},
                      GunRun{"SizeMin", 10, 10, Right, INT_MIN, 1, {}},
                      GunRun{"Destroyed", 10, 10, Right, 3, 0, {}},
                      GunRun{"AliveTwoIsNotAlive", 10, 10, Right, 3, 2, {}},
                      GunRun{"NoDirection", 10, 10, 0, 3, 1, {}},
                      GunRun{"DirectionFive", 10, 10, 5, 3, 1, {}},
                      GunRun{"OutsideLeftOfGrid", 0, 5, Right, 3, 1, {}},
                      GunRun{"OutsideFarAway", INT_MIN, INT_MAX, Bottom, 3, 1, {}},
                      GunRun{"OutsideBelowGrid", 5, 33, Top, 3, 1, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Zones, ShipRunOverGunRunMakesBoth) {
  // Fires over rows 15..11 of column 20 and so crosses the gun's run in row 13 at a single cell,
  // (20, 13).
  World w = ShipAt(20, 16, Top, 3, 5);
  PutGun(w, 1, 18, 13, Right, 4);  // fires over (19..22, 13)
  RebuildZones(w);
  EXPECT_EQ(CellsWith(w, ZoneBoth), (Cells{{20, 13}}));
  // Five cells of ship's fire less the shared one; likewise the gun keeps three of its four.
  EXPECT_EQ(CellsWith(w, ZoneOwnFire), (Cells{{20, 15}, {20, 14}, {20, 12}, {20, 11}}));
  EXPECT_EQ(CellsWith(w, ZoneDanger), (Cells{{19, 13}, {21, 13}, {22, 13}}));
  EXPECT_EQ(w.ZoneMap[20][16], ZoneClear) << "the ship's own cell is not marked";
}

// The mixed code means ship and gun together, not two runs of any kind. The first gun covers (6,
// 5) and (7, 5), the second (6, 5) and (6, 6); the shared cell stays danger. Slots 1 and 750 also
// check both ends of the slot loop.
TEST(Zones, TwoGunsOverOneCellStayDanger) {
  World w = Empty();
  PutGun(w, 1, 5, 5, Right, 2);
  PutGun(w, 750, 6, 4, Bottom, 2);
  RebuildZones(w);
  EXPECT_EQ(w.ZoneMap[6][5], ZoneDanger);
  EXPECT_EQ(CellsWith(w, ZoneDanger), (Cells{{6, 5}, {7, 5}, {6, 6}}));
}

TEST(Zones, ShipWithoutLivesOrDirectionOrOutsideFiresNothing) {
  // Each world breaks one condition: no lives, negative lives, no direction, or a position off the
  // grid. From column 41 facing Left the run would reach column 40 if the ship's position were not
  // checked first.
  for (World w : {ShipAt(20, 16, Top, 0), ShipAt(20, 16, Top, -1), ShipAt(20, 16, 0, 3),
                  ShipAt(41, 16, Left, 3), ShipAt(20, INT_MIN, Top, 3)}) {
    RebuildZones(w);
    EXPECT_TRUE(CellsWith(w, ZoneOwnFire).empty());
    EXPECT_TRUE(CellsWith(w, ZoneBoth).empty());
  }
}

TEST(Zones, RebuildStartsFromScratch) {
  World w = ShipAt(20, 16, Right, 3, 2);
  PutGun(w, 3, 1, 1, Bottom, 3);
  RebuildZones(w);
  // The gun and the ship both stop firing, so marks from the first rebuild can vanish only if the
  // second clears the map before marking. All 40 * 32 = 1280 cells must then be clear.
  w.UnitAlive[3] = 0;
  w.ShipLives = 0;
  RebuildZones(w);
  EXPECT_EQ(CellsWith(w, ZoneClear).size(), static_cast<std::size_t>(kColumns * kRows));
}

TEST(Zones, OffGridReadsAsClear) {
  World w = Empty();
  // With danger in every entry, a clear answer can come only from the bounds check and not from a
  // stored value.
  for (auto& column : w.ZoneMap) column.fill(ZoneDanger);
  EXPECT_EQ(ZoneAt(w, 0, 1), ZoneClear);
  EXPECT_EQ(ZoneAt(w, 41, 1), ZoneClear);
  EXPECT_EQ(ZoneAt(w, 1, 33), ZoneClear);
  EXPECT_EQ(ZoneAt(w, INT_MIN, INT_MAX), ZoneClear);
  // The last cell of the grid is still read from the map, so the check does not cut off the far
  // corner.
  EXPECT_EQ(ZoneAt(w, 40, 32), ZoneDanger);
}

}  // namespace
