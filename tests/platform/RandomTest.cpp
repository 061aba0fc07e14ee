// Tests of the game's pseudo-random generator: a seed must give the same numbers everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Random.h"

namespace platform {
namespace {

struct Draw {
  std::int32_t n;
  std::int32_t result;
};

// Sequences worked out by hand from seed := seed * 134775813 + 1 (mod 2^32) and
// result = (seed * n) >> 32.
TEST(Random, KnownSeedsGiveKnownSequences) {
  const struct {
    std::uint32_t seed;
    std::vector<Draw> draws;
    std::uint32_t finalSeed;
  } kCases[] = {
      {0,
       {{100, 0}, {100, 3}, {100, 86}, {100, 20}, {100, 27}, {100, 67}, {100, 31}, {100, 16}},
       694906232u},
      {12345,
       {{6, 2}, {6, 1}, {6, 0}, {1000, 553}, {2147483647, 1360806764}, {2, 0}, {0, 0}, {10, 0}},
       340655249u},
      {0xFFFFFFFFu, {{1, 0}, {7, 1}, {7, 3}}, 2231304098u},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seed);
    Random random(c.seed);
    for (const Draw& draw : c.draws) EXPECT_EQ(random.Next(draw.n), draw.result) << draw.n;
    EXPECT_EQ(random.SeedValue(), c.finalSeed);
  }
}

TEST(Random, NonPositiveRangeGivesZeroButStillSteps) {
  for (const std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    Random random(1);
    EXPECT_EQ(random.Next(n), 0);
    EXPECT_EQ(random.SeedValue(), 134775814u);
  }
}

TEST(Random, ReseedingRepeatsTheSequence) {
  Random random(77);
  std::vector<std::int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(random.Next(1000));
  random.Seed(77);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(random.Next(1000), first[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace platform
