// The world's resets: the order of random draws, the slot count's limits, ground kinds.
#include <gtest/gtest.h>

#include <climits>

#include "world/Resets.h"

namespace {

using namespace world;

// Checks the resets against a twin generator with the same seed, which repeats the draws by hand
// and so fixes their number and order. Changing that order would give different levels for the
// same seed even if the ranges stayed right. The remaining tests push the count and the largest
// gun size past their limits.
TEST(Resets, RandomUnitsDrawsInFixedOrder) {
  World w;
  platform::Random random(12345);
  platform::Random expected(12345);
  RandomUnits(w, random, 3, 6);
  // Four draws per slot: column, row, size, direction. Being alive is set without a draw.
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(w.UnitX[s], expected.Next(40) + 1);
    EXPECT_EQ(w.UnitY[s], expected.Next(32) + 1);
    EXPECT_EQ(w.UnitGun[s], expected.Next(6) + 1);
    EXPECT_EQ(w.UnitDir[s], expected.Next(4) + 1);
    EXPECT_EQ(w.UnitAlive[s], 1);
  }
  // Equal seeds at the end prove that no further draw was made after the third slot.
  EXPECT_EQ(random.SeedValue(), expected.SeedValue());
}

TEST(Resets, StartLevelFillsFiveHundredSlotsInRange) {
  World w;
  platform::Random random(99);
  // Filling every slot first gives ClearUnits something to remove; otherwise slots 501..750 would
  // be empty anyway.
  RandomUnits(w, random, 750, 3);
  ClearUnits(w);
  RandomUnits(w, random, 500, 6);
  for (int s = 1; s <= kSlots; ++s) {
    if (s <= 500) {
      EXPECT_TRUE(InGrid(w.UnitX[s], w.UnitY[s]));
      EXPECT_GE(w.UnitGun[s], 1);
      EXPECT_LE(w.UnitGun[s], 6);
      EXPECT_TRUE(IsDirection(w.UnitDir[s]));
      EXPECT_EQ(w.UnitAlive[s], 1);
    } else {
      // The OR is zero only if all five fields are zero.
      EXPECT_EQ(w.UnitX[s] | w.UnitY[s] | w.UnitGun[s] | w.UnitDir[s] | w.UnitAlive[s], 0) << s;
    }
  }
}

TEST(Resets, CountIsClampedToTheSlots) {
  struct Case {
    std::int32_t count;
    int filled;
  };
  for (const Case c : {Case{INT_MIN, 0}, Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{750, 750},
                       Case{751, 750}, Case{INT_MAX, 750}}) {
    World w;
    platform::Random random(7);
    RandomUnits(w, random, c.count, 4);
    int alive = 0;
    // A filled slot holds 1 and an empty one 0, so the sum is the number of filled slots.
    for (int s = 1; s <= kSlots; ++s) alive += w.UnitAlive[s];
    EXPECT_EQ(alive, c.filled) << c.count;
  }
}

TEST(Resets, LargestGunBelowOneGivesSizeOne) {
  for (std::int32_t largest : {0, -1, INT_MIN}) {
    World w;
    platform::Random random(5);
    RandomUnits(w, random, 750, largest);
    for (int s = 1; s <= kSlots; ++s) ASSERT_EQ(w.UnitGun[s], 1) << largest;
  }
}

TEST(Resets, RandomGroundUsesKindsOneToThreeColumnByColumn) {
  World w;
  platform::Random random(1);
  platform::Random expected(1);
  RandomGround(w, random);
  for (int x = 1; x <= kColumns; ++x) {
    // Rows run inside columns: the first 32 draws belong to column 1. Swapping the loops in
    // RandomGround would break this.
    for (int y = 1; y <= kRows; ++y) ASSERT_EQ(w.GroundMap[x][y], expected.Next(3) + 1);
  }
}

}  // namespace
