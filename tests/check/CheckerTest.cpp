// The level checker: its searches against small hand-made levels, each winning sequence replayed
// through the game's turn rules, the problem reports, bad files and the program's exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include "check/Level.h"
#include "check/Program.h"
#include "check/Report.h"
#include "check/Search.h"
#include "check/Text.h"
#include "editor/LevelFile.h"
#include "platform/Random.h"
#include "platform/TextFile.h"
#include "play/Solver.h"
#include "support/ProgramManners.h"
#include "support/RecordingView.h"
#include "support/WorkingFolder.h"
#include "world/Resets.h"
#include "world/Turn.h"

namespace check {

// A problem as a failing expectation prints it.
void PrintTo(const Problem& problem, std::ostream* out) {
  *out << '"' << problem.text << "\" at";
  // GoogleTest finds PrintTo by argument-dependent lookup, so the function has to stay in the
  // namespace of Problem; elsewhere a failing expectation would fall back to GoogleTest's own way
  // of printing. A problem about no cell prints its text and a bare "at".
  for (const Place& cell : problem.cells) *out << " (" << cell.x << ", " << cell.y << ")";
}

}  // namespace check

namespace {

using namespace world;
using check::Outcome;
using testing_support::PutGun;
using testing_support::RecordingView;
using testing_support::ShipAt;
using testing_support::WorkingFolder;

// A level with the ship at (x, y) facing d and the finish at (finishX, finishY), no guns.
World Level(std::int32_t x, std::int32_t y, std::int32_t d, std::int32_t lives, std::int32_t gun,
            std::int32_t finishX, std::int32_t finishY) {
  // The helper sets the ship's five fields; the finish has to be given here because most searches
  // below are decided by where it lies.
  World w = ShipAt(x, y, d, lives, gun);
  w.FinishX = finishX;
  w.FinishY = finishY;
  return w;
}

// The ship in the top-left corner with one life; column 2 and row 2 next to it under fire, so it
// can leave only by destroying the gun below it first, facing Bottom.
World Pocket(std::int32_t shipGun) {
  // The cell (1, 1) has two ways out, Right to (2, 1) and Down to (1, 2), and both are in fire,
  // which costs the one life. With shipGun 5 two turns to Bottom hit the gun at (1, 4), three
  // cells away, and column 1 is open; with shipGun 0 the ship stays where it is.
  World w = Level(1, 1, Top, 1, shipGun, 1, 8);
  // PutGun takes the slot, the column, the row, the direction and the size, which is how many
  // cells the gun fires on; a last argument, where given, is the slot's alive value.
  PutGun(w, 1, 2, 5, Top, 10);  // fires (2, 4) up to (2, 1)
  PutGun(w, 2, 1, 4, Top, 2);   // fires (1, 3) and (1, 2)
  return w;
}

// A whole row of fire between the ship and the finish; the ship cannot shoot.
World Wall(std::int32_t lives) {
  World w = Level(1, 1, Top, lives, 0, 1, 3);
  // Size 40 is more than the 39 cells left of column 40, so the fire reaches column 1, and the
  // gun's own cell closes column 40. No column is left through which row 2 can be passed unhurt.
  PutGun(w, 1, 40, 2, Left, 40);
  return w;
}

// The finish at (20, 16) with gun fire on its four neighbours, from guns five cells away, and
// a ship that cannot shoot and has one life.
World Surrounded() {
  // Four guns suffice because the ship steps along a row or a column: the finish can be entered
  // from its four neighbours and not from a corner. The guns' cells, 16 cells of fire and the
  // finish make the 21 cells that the expected state count leaves out.
  World w = Level(5, 5, Top, 1, 0, 20, 16);
  PutGun(w, 1, 20, 11, Bottom, 4);  // fires (20, 12) to (20, 15)
  PutGun(w, 2, 20, 21, Top, 4);
  PutGun(w, 3, 15, 16, Right, 4);
  PutGun(w, 4, 25, 16, Left, 4);
  return w;
}

// A level of the size designers make: three dozen guns from the game's generator.
World Scattered() {
  World w = Level(1, 1, Right, 3, 4, 40, 32);
  // The seed is fixed so that each run gets the same guns. The expected length of 70 presses holds
  // for this layout; another seed, or another order of draws in the generator, needs its result
  // worked out anew.
  platform::Random random(7);
  RandomUnits(w, random, 36, 6);
  return w;
}

// Every slot a live gun from the game's generator, and a ship that can destroy them: far more
// states than any limit of a test lets a search reach.
World Crowded() {
  // The ship's gun matters here as much as the number of guns: which guns have been shot decides
  // what the ship can do next, so states with different guns left must be kept apart, and they
  // multiply. With gun size 0 the guns would stay fixed and the search would be small.
  World w = Level(20, 16, Top, 3, 5, 5, 5);
  platform::Random random(11);
  RandomUnits(w, random, kSlots, 6);
  return w;
}

// The ship at (1, 1) facing Top with no gun, the finish at (3, 1) and column 2 under fire from
// a gun at (2, 4): straight across costs a life, around the gun's cell costs none.
World Detour(std::int32_t lives) {
  // The way around is four Down to row 5, two Right under the gun's cell (2, 4) and four Up to the
  // finish, 10 presses. Straight across is two, through (2, 1). With one life the short way is
  // closed, so the same level serves both searches.
  World w = Level(1, 1, Top, lives, 0, 3, 1);
  PutGun(w, 1, 2, 4, Top, 10);  // fires (2, 3) up to (2, 1)
  return w;
}

// A win the search should find: its length and the lives it loses before the win message and
// after it in the same turn.
struct WinCase {
  // Counts key presses, turns of the ship included, not just steps from cell to cell.
  std::size_t presses;
  // A life lost in the winning turn itself belongs here when the ship dies before the win message
  // comes.
  std::int64_t lost;
  // Kept apart from the lives lost before the message because the lives label is shown at the win,
  // when these deaths have not happened yet.
  std::int64_t deathsAfter;
};

// One row of the table below. The level is a function, so its World is built inside the test that
// uses it and not while the table is set up.
struct SearchCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::function<World()> level;
  Outcome outcome;
  // Left as {} in rows that are not won; the test returns before reading it there.
  WinCase shortest;               // when won
  // Empty means that no second search is expected. It is set even when the safest win is as costly
  // as the shortest, as in SpendALifeToCrossTheFire, where both take 2 presses and 1 life.
  std::optional<WinCase> safest;  // when the shortest loses lives: the win losing fewest
  std::uint64_t states;           // when every reachable state is searched; 0: not checked
};

// Needs no fixture state: each case builds its own level, so cases cannot affect one another.
class SearchTest : public ::testing::TestWithParam<SearchCase> {};

// Plays the keys through the game's key handler and checks the win message comes exactly at the
// last key, with the lives the checker reported: the win's lives label shows the lives left
// plus one, and the death messages are the lives lost before and after the win.
void ExpectReplayWins(World w, const check::Win& win) {
  // The view writes down what the game shows as lines of text, such as "message ..." and "label
  // Lives: 2". Outcomes are read from those lines, so the replay checks what a player would see
  // and not the search's own idea of the rules. The world is taken by value, which leaves the
  // caller's start untouched.
  RecordingView view(w);
  const std::string won = "message " + kWonMessage;
  const std::string dead = "message " + kDeadMessage;
  // Must be read before the first key, since the turns played below take lives from this same
  // world.
  const std::int32_t livesAtStart = w.ShipLives;
  std::int64_t deaths = 0;
  for (std::size_t i = 0; i < win.keys.size(); ++i) {
    // Emptied before each key so that a message found afterwards was shown by this key and not by
    // an earlier one.
    view.calls.clear();
    FormKeyDown(w, view, win.keys[i]);
    deaths += std::count(view.calls.begin(), view.calls.end(), dead);
    const auto message = std::find(view.calls.begin(), view.calls.end(), won);
    // Both sides are truth values: a win message before the last key fails as much as none at the
    // last. The first would mean that a shorter win exists. A failed ASSERT leaves this helper
    // alone, not the test that called it.
    ASSERT_EQ(message != view.calls.end(), i + 1 == win.keys.size()) << "key " << i + 1;
    if (message == view.calls.end()) continue;
    // The search starts at the win message and not at the first call, because the same turn may
    // have shown a lives label earlier, when the ship was hit.
    const auto label = std::find_if(message, view.calls.end(), [](const std::string& call) {
      return call.rfind("label Lives: ", 0) == 0;
    });
    ASSERT_NE(label, view.calls.end());
    // For Wall(2) the ship starts with 2 lives and loses 1 before the win, so the label has to
    // read 2 - 1 + 1 = 2. Lives lost after the message are left out of this sum and show in the
    // count of deaths below.
    EXPECT_EQ(*label, "label Lives: " + std::to_string(livesAtStart - win.livesLost + 1));
  }
  // For a gun on the finish the label shows no loss, yet one death message follows the win, so the
  // total has to be 0 + 1 = 1.
  EXPECT_EQ(deaths, win.LivesLostInAll());
}

// Ties a search result to its table row and then to the game. The two ASSERT lines come first
// because the rest reads the optional win.
void ExpectWin(const World& start, const check::Found& found, const WinCase& expected) {
  ASSERT_EQ(found.outcome, Outcome::Won);
  ASSERT_TRUE(found.win.has_value());
  // The length is compared and not the keys, since several wins can be equally short; the replay
  // then proves that the keys found do win. The keys are printed on failure.
  EXPECT_EQ(found.win->keys.size(), expected.presses) << check::KeysText(found.win->keys);
  EXPECT_EQ(found.win->livesLost, expected.lost);
  EXPECT_EQ(found.win->deathsAfterWin, expected.deathsAfter);
  ExpectReplayWins(start, *found.win);
}

TEST_P(SearchTest, FindsTheShortestAndTheSafestWinOrProvesThereIsNone) {
  const SearchCase& c = GetParam();
  const World start = c.level();
  // Empty braces mean the default limits, which have to be roomy enough for each level in the
  // table; otherwise the outcome would be a limit and not the one expected.
  const check::SearchResult result = check::Search(start, {});
  ASSERT_EQ(result.fewestPresses.outcome, c.outcome);
  // Zero can stand for "not checked" because a search counts at least its start, as in
  // NoLivesNoTurn with 1 state.
  if (c.states != 0) {
    EXPECT_EQ(result.states, c.states);
  }
  // Without a win neither result may carry one, and the safest search must not have been run.
  if (c.outcome != Outcome::Won) {
    EXPECT_FALSE(result.fewestPresses.win.has_value());
    EXPECT_FALSE(result.fewestLives.has_value());
    return;
  }
  ExpectWin(start, result.fewestPresses, c.shortest);
  // Checked in both directions: a second result is wrong when the shortest win loses no life, just
  // as a missing one is when it does. It also guards the dereference in the next line.
  ASSERT_EQ(result.fewestLives.has_value(), c.safest.has_value());
  if (c.safest) ExpectWin(start, *result.fewestLives, *c.safest);
}

// A win is given as presses, lives lost, deaths after the win. WalkToTheFinish goes from (5, 5) to
// (8, 7), 3 columns and 2 rows, so 5 presses. PocketWithoutAGun has its start cell in four
// directions, 4 states; OneLifeCannotCrossTheFire has the 40 cells of row 1 in four directions,
// 160. On the grid of 40 by 32, FireOnEverySideOfTheFinish has (1280 - 21) * 4 = 5036.
// ThreeDozenGuns needs 39 steps right and 31 down, 70, so its guns force no detour.
INSTANTIATE_TEST_SUITE_P(
    Levels, SearchTest,
    ::testing::Values(SearchCase{"WalkToTheFinish",
                                 [] { return Level(5, 5, Top, 3, 5, 8, 7); },
                                 Outcome::Won,
                                 {5, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"StartOnTheFinishTurnsOnce",
                                 [] { return Level(5, 5, Top, 3, 5, 5, 5); },
                                 Outcome::Won,
                                 {1, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"ShootTheGunBelowFirst",
                                 [] { return Pocket(5); },
                                 Outcome::Won,
                                 {9, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"PocketWithoutAGun",
                                 [] { return Pocket(0); },
                                 Outcome::Impossible,
                                 {},
                                 std::nullopt,
                                 4},
                      SearchCase{"SpendALifeToCrossTheFire",
                                 [] { return Wall(2); },
                                 Outcome::Won,
                                 {2, 1, 0},
                                 WinCase{2, 1, 0},
                                 0},
                      SearchCase{"OneLifeCannotCrossTheFire",
                                 [] { return Wall(1); },
                                 Outcome::Impossible,
                                 {},
                                 std::nullopt,
                                 40 * 4},
                      SearchCase{"AroundTheEndOfTheFire",
                                 [] {
                                   World w = Wall(1);
                                   // Using slot 1 again replaces the wall's gun instead of adding
                                   // one. The gun's own cell (30, 2) kills too, so the ship passes
                                   // in column 31: 30 Right, 2 Down and 30 Left make 62.
                                   PutGun(w, 1, 30, 2, Left, 40);  // the fire ends in column 30
                                   return w;
                                 },
                                 Outcome::Won,
                                 {62, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"AcrossTheFireOrAroundIt",
                                 [] { return Detour(2); },
                                 Outcome::Won,
                                 {2, 1, 0},
                                 WinCase{10, 0, 0},
                                 0},
                      SearchCase{"OneLifeGoesAround",
                                 [] { return Detour(1); },
                                 Outcome::Won,
                                 {10, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"DyingOnTheFinishStillWins",
                                 [] {
                                   World w = Level(1, 1, Top, 1, 0, 2, 1);
                                   // The fire reaches (2, 1), the finish. The last life goes in
                                   // the same turn as the win, and the win still counts, so the
                                   // search may not drop a state without lives before it has
                                   // looked for the win.
                                   PutGun(w, 1, 2, 5, Top, 10);
                                   return w;
                                 },
                                 Outcome::Won,
                                 {1, 1, 0},
                                 WinCase{1, 1, 0},
                                 0},
                      SearchCase{"AGunOnTheFinishKillsAfterTheWin",
                                 [] {
                                   World w = Level(1, 1, Top, 2, 0, 3, 1);
                                   // The gun fires upwards out of the grid, so (2, 1) is free and
                                   // the danger is its own cell, which is the finish. The death
                                   // comes after the win message: 0 lives lost before, 1 after.
                                   PutGun(w, 1, 3, 1, Top, 1);
                                   return w;
                                 },
                                 Outcome::Won,
                                 {2, 0, 1},
                                 WinCase{2, 0, 1},
                                 0},
                      SearchCase{"ShootTheGunOffTheFinish",
                                 [] {
                                   World w = Level(1, 1, Top, 2, 1, 3, 1);
                                   // With gun size 1 the ship has to stand next to its target, and
                                   // moving does not turn it. So the safest win is Right, V to
                                   // face Right and shoot, then Right again: 3 presses instead of
                                   // 2.
                                   PutGun(w, 1, 3, 1, Top, 1);  // shot from (2, 1) facing Right
                                   return w;
                                 },
                                 Outcome::Won,
                                 {2, 0, 1},
                                 WinCase{3, 0, 0},
                                 0},
                      SearchCase{"AmongTheShortestKeepsMoreLives",
                                 [] {
                                   // Two wins have length 2. "Down Right" goes through (1, 2) and
                                   // loses nothing, "Right Down" goes through the fire at (2, 1).
                                   // The search has to prefer the first, and since it loses no
                                   // life there is no safest search.
                                   World w = Level(1, 1, Top, 2, 5, 2, 2);
                                   PutGun(w, 1, 5, 1, Left,
                                          3);  // fires (2, 1); "Right Down" loses a life
                                   return w;
                                 },
                                 Outcome::Won,
                                 {2, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"ShipAndFinishOutsideTheGrid",
                                 [] { return Level(0, 5, Top, 1, 5, 0, 3); },
                                 Outcome::Won,
                                 {2, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"FinishOutsideTheGridIsNeverReached",
                                 [] { return Level(5, 5, Top, 1, 5, 0, 0); },
                                 Outcome::FinishOutside,
                                 {},
                                 std::nullopt,
                                 1},
                      SearchCase{"FireOnEverySideOfTheFinish",
                                 Surrounded,
                                 Outcome::Impossible,
                                 {},
                                 std::nullopt,
                                 (kColumns * kRows - 21) * 4},
                      SearchCase{"ShootingTheFireOpen",
                                 [] {
                                   World w = Surrounded();
                                   // From (5, 5) to (20, 16) is 15 columns and 11 rows, 26 steps.
                                   // One turn lets the ship face a gun and shoot it on the way,
                                   // which opens that side of the finish: 27 presses.
                                   w.ShipGun = 5;
                                   return w;
                                 },
                                 Outcome::Won,
                                 {27, 0, 0},
                                 std::nullopt,
                                 0},
                      SearchCase{"NoLivesNoTurn",
                                 [] { return Level(5, 5, Top, 0, 5, 6, 5); },
                                 Outcome::Impossible,
                                 {},
                                 std::nullopt,
                                 1},
                      SearchCase{
                          "ThreeDozenGuns", Scattered, Outcome::Won, {70, 0, 0}, std::nullopt, 0}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// The limits are given as a number of states, seconds and, as a third value, bytes; std::nullopt
// leaves the time unbounded.
TEST(Search, StopsAtTheStateBoundAndTheTimeBound) {
  const World start = Surrounded();
  const check::SearchResult states = check::Search(start, {10, std::nullopt});
  EXPECT_EQ(states.fewestPresses.outcome, Outcome::StateLimit);
  // Exactly 10, not about 10: the full search of this level has 5036 states, so the bound is what
  // ends it.
  EXPECT_EQ(states.states, 10u);
  // Two million states are far more than this level has, so a time limit is what can stop it. How
  // many states were reached by then depends on the machine and is not checked.
  const check::SearchResult time = check::Search(start, {2'000'000, 1e-9});
  EXPECT_EQ(time.fewestPresses.outcome, Outcome::TimeLimit);
}

TEST(Search, AWinSeenBeforeTheBoundStillCounts) {
  // Left wins at once; Up fills the store before the win is taken as the shortest.
  const check::SearchResult result = check::Search(Level(5, 5, Top, 3, 5, 4, 5), {2, {}});
  // Won is reported once the shortest win is settled. Here the store holds the start and the state
  // after Up, and the next key would need a third place. The result therefore pairs a limit with a
  // win, and a caller has to look at both.
  EXPECT_EQ(result.fewestPresses.outcome, Outcome::StateLimit);
  ASSERT_TRUE(result.fewestPresses.win.has_value());
  EXPECT_EQ(check::KeysText(result.fewestPresses.win->keys), "Left");
}

// A bound on states, unlike one on time, decides how far a search goes: below what a search
// needs it stops at exactly the bound, and the safest win is searched with what the shortest
// left of it; from the bound each search needs on, it finds what the unbounded one finds.
TEST(Search, TheStateBoundDecidesTheRun) {
  // This level makes both searches run: its shortest win loses a life. A level won without loss
  // would leave the second half of the loop untested.
  const World start = Detour(2);
  const check::SearchResult full = check::Search(start, {});
  ASSERT_TRUE(full.fewestLives.has_value());
  // Runs one past the full count, so the bounds just below, at and just above what the searches
  // need are covered.
  for (std::uint64_t bound = 1; bound <= full.states + 1; ++bound) {
    SCOPED_TRACE("bound " + std::to_string(bound));
    const check::SearchResult result = check::Search(start, {bound, std::nullopt});
    EXPECT_LE(result.states, bound);
    // While the shortest win is not settled there is nothing to compare a safer one with, so the
    // second search must be absent and not merely stopped.
    if (result.fewestPresses.outcome != Outcome::Won) {
      EXPECT_EQ(result.fewestPresses.outcome, Outcome::StateLimit);
      EXPECT_FALSE(result.fewestLives.has_value());
      continue;
    }
    ASSERT_TRUE(result.fewestLives.has_value());
    // The keys themselves must agree, not just their number: a bound may cut a search short but
    // must not steer it to another win.
    EXPECT_EQ(result.fewestPresses.win->keys, full.fewestPresses.win->keys);
    if (result.fewestLives->outcome == Outcome::Won) {
      EXPECT_EQ(result.fewestLives->win->keys, full.fewestLives->win->keys);
    } else {
      EXPECT_EQ(result.fewestLives->outcome, Outcome::StateLimit);
      // The count covers both searches together, so a stop in the second one still adds up to
      // exactly the bound.
      EXPECT_EQ(result.states, bound);
    }
  }
}

// The memory the searches count is the bound: at the most they held, a search runs as it does
// unbounded; below it, a search ends at the memory limit, holding no more than it was given,
// and the states kept before it stay a search's own (a win it took is still a win). Both
// searches are bounded: Detour's shortest win loses a life, so the safest is searched too.
TEST(Search, TheMemoryBoundIsWhatTheSearchesHold) {
  const World start = Detour(2);
  const check::SearchResult full = check::Search(start, {});
  ASSERT_TRUE(full.fewestLives.has_value());
  // Also guards the loop below, where 1 is taken from this unsigned value: from 0 it would wrap
  // round to a huge bound.
  ASSERT_GT(full.peakBytes, 0u);
  // Giving back exactly the measured peak must be enough. A search that asked for more than it
  // counts, if only for a moment, would stop here with the memory limit.
  const check::SearchResult exact = check::Search(start, {2'000'000, std::nullopt, full.peakBytes});
  EXPECT_EQ(exact.states, full.states);
  ASSERT_TRUE(exact.fewestLives.has_value());
  EXPECT_EQ(exact.fewestLives->win->keys, full.fewestLives->win->keys);

  // The two flags show that the loop met both places where memory can run out. Without them the
  // test could pass after trying just one.
  bool stoppedInTheSafest = false;
  bool stoppedInTheShortest = false;
  // Steps of 97 bytes cover the range without trying each byte. The step is cut to what is left
  // because the bound is unsigned: from 50 it goes down by 50 to 0 and the loop ends, where taking
  // 97 would wrap round.
  for (std::uint64_t bound = full.peakBytes - 1; bound > 0;
       bound -= std::min<std::uint64_t>(bound, 97)) {
    SCOPED_TRACE("bound " + std::to_string(bound));
    const check::SearchResult result = check::Search(start, {2'000'000, std::nullopt, bound});
    EXPECT_LE(result.peakBytes, bound);
    const check::Found& shortest = result.fewestPresses;
    if (shortest.outcome == Outcome::Won) {
      EXPECT_EQ(shortest.win->keys, full.fewestPresses.win->keys);
      ASSERT_TRUE(result.fewestLives.has_value());
      // Each bound here is below the peak, so once the shortest win is known it is the safest
      // search that must have run out.
      EXPECT_EQ(result.fewestLives->outcome, Outcome::MemoryLimit);
      stoppedInTheSafest = true;
    } else {
      EXPECT_EQ(shortest.outcome, Outcome::MemoryLimit);
      EXPECT_FALSE(result.fewestLives.has_value());
      // A state is found before it is searched from, so the number searched from can at most equal
      // the number found.
      EXPECT_LE(shortest.explored, result.states);
      stoppedInTheShortest = true;
    }
  }
  EXPECT_TRUE(stoppedInTheSafest);
  EXPECT_TRUE(stoppedInTheShortest);
}

TEST(Keys, NamesRoundTripAndUnknownWordsAreRefused) {
  const std::vector<std::uint16_t> all(check::kSearchKeys.begin(), check::kSearchKeys.end());
  // Fixes the order in which the search tries its keys, as well as their names.
  EXPECT_EQ(check::KeysText(all), "Left Up Right Down C V");
  EXPECT_EQ(check::ParseKeys(check::KeysText(all)), all);
  // Names are read without regard to case, and runs of spaces or tabs count as one gap, also at
  // the ends.
  EXPECT_EQ(check::ParseKeys(" up\tDOWN  c "), (std::vector<std::uint16_t>{KeyUp, KeyDown, KeyC}));
  // An empty text is a valid list of no keys, which is different from the std::nullopt of a
  // refused one.
  EXPECT_EQ(check::ParseKeys(""), std::vector<std::uint16_t>{});
  // One wrong word refuses the whole text, as "Up G" shows. Numbers are not taken for keys, and a
  // comma does not part two names.
  for (const char* bad : {"Upp", "Up G", "38", "Up,Down"}) {
    EXPECT_EQ(check::ParseKeys(bad), std::nullopt) << bad;
  }
}

TEST(Keys, LinkLettersStandForEachTurnKeyOnce) {
  // G has a link letter although ParseKeys refuses it as a word, so the two notations do not cover
  // the same keys. A code without a letter becomes '?', which keeps one character for each key.
  EXPECT_EQ(check::LinkKeysText({KeyLeft, KeyUp, KeyRight, KeyDown, KeyC, KeyV, KeyG, 13}),
            "LURDCVG?");
  for (const world::TurnKey& key : world::kTurnKeys) {
    EXPECT_EQ(world::KeyOfLetter(key.letter), key.code) << key.letter;
    EXPECT_EQ(world::LetterOfKey(key.code), key.letter) << key.letter;
  }
  // Unlike the key names, link letters are read in upper case alone: 'u' is refused. So is '?',
  // which means that a text with an unknown key does not read back as a key list.
  for (char other : {'u', 'X', '?', ' ', '\0'}) EXPECT_EQ(world::KeyOfLetter(other), std::nullopt);
}

TEST(Search, TellsItsProgressWithTheStatesFound) {
  std::vector<std::uint64_t> told;
  const check::SearchResult result =
      check::Search(Surrounded(), {}, [&](std::uint64_t states) { told.push_back(states); });
  // Even a search of some thousand states has to report at least once, or the two checks below
  // would say nothing.
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  // The last report may come before the end of the search, so it can lag behind the final count
  // but not exceed it.
  EXPECT_LE(told.back(), result.states);
}

// --- problems -------------------------------------------------------------------------------

// A level without problems: ship, finish and one gun well apart.
World Clean() {
  // Each case below changes one thing in this level, so what is reported comes from the change.
  // The gun fires on (19, 20) to (17, 20), far from the ship and the finish.
  World w = Level(5, 5, Top, 3, 5, 10, 10);
  PutGun(w, 1, 20, 20, Left, 3);
  return w;
}

struct ProblemCase {
  const char* name;
  // Edits the clean level in place and may add guns in further slots; slot 1 is already taken.
  std::function<void(World&)> change;
  // The whole list in the order reported; an empty one states that nothing may be reported.
  std::vector<check::Problem> problems;
};

class ProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ProblemTest, ReportsEachProblemWithTheCellsItIsAbout) {
  World w = Clean();
  GetParam().change(w);
  // Compares text, cells and order, so a second problem caused by the same change fails the test
  // as well.
  EXPECT_EQ(check::Problems(w), GetParam().problems);
}

// The cells of Clean(): the ship's start, the finish and gun 1's cell.
constexpr check::Place kShip{5, 5};
constexpr check::Place kFinish{10, 10};
// Named after the slot, because cases that alter UnitGun[1] or UnitAlive[1] expect this cell.
constexpr check::Place kGun1{20, 20};

// The cases also fix which problems exclude one another. A ship with all fields 0 is reported as
// missing, and not also as lacking lives, standing outside the grid, having no direction and
// having no gun. Likewise a finish at (0, 0) or (-1, -1) counts as none, while (41, 10) counts as
// one outside the grid.
INSTANTIATE_TEST_SUITE_P(
    Levels, ProblemTest,
    ::testing::Values(
        ProblemCase{"None", [](World&) {}, {}},
        ProblemCase{"NoShip",
                    [](World& w) {
                      w.ShipX = w.ShipY = w.ShipGun = w.ShipLives = w.ShipDir = 0;
                      // The alive value 0 makes this a destroyed gun, on the very cell (0, 0)
                      // where the ship's fields now point. It must not be reported as standing on
                      // the ship or outside the grid.
                      PutGun(w, 2, 0, 0, Left, 3, 0);
                    },
                    {{"no ship: every ship field is 0", {}}}},
        ProblemCase{"NoLives",
                    [](World& w) { w.ShipLives = -2; },
                    {{"no lives: the ship has -2 lives, so no key moves it", {kShip}}}},
        ProblemCase{"ShipOutside",
                    [](World& w) { w.ShipY = 33; },
                    {{"the ship starts outside the grid at (5, 33)", {{5, 33}}}}},
        ProblemCase{"ShipDirection",
                    [](World& w) { w.ShipDir = 5; },
                    {{"the ship's direction 5 is outside 1..4: C and V do not turn it and it never "
                      "fires",
                      {kShip}}}},
        ProblemCase{"ShipGun",
                    [](World& w) { w.ShipGun = 0; },
                    {{"the ship's gun size 0 is below 1: it never fires", {kShip}}}},
        ProblemCase{"NoFinishAtZero",
                    [](World& w) { w.FinishX = w.FinishY = 0; },
                    {{"no finish: the finish is at (0, 0)", {}}}},
        ProblemCase{"NoFinishAtMinusOne",
                    [](World& w) { w.FinishX = w.FinishY = -1; },
                    {{"no finish: the finish is at (-1, -1)", {}}}},
        ProblemCase{"FinishOutside",
                    [](World& w) { w.FinishX = 41; },
                    {{"the finish is outside the grid at (41, 10)", {{41, 10}}}}},
        ProblemCase{"GunsOutside",
                    [](World& w) {
                      // Seven guns, in slots 2 to 8, pass the point where the text stops naming
                      // slots: five are named and 7 - 5 = 2 become "2 more". The list of cells is
                      // not shortened and has all seven.
                      for (std::int32_t s = 2; s <= 8; ++s) PutGun(w, s, 0, s, Right, 2);
                      PutGun(w, 9, 41, 1, Right, 2, 0);  // destroyed: not counted
                    },
                    {{"7 live guns stand outside the grid and never fire (slots 2, 3, 4, 5, 6 and "
                      "2 more)",
                      {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}}}}},
        ProblemCase{"GunSize",
                    [](World& w) { w.UnitGun[1] = 0; },
                    {{"1 live gun has a size below 1 and never fires (slot 1)", {kGun1}}}},
        ProblemCase{"GunsSharingACell",
                    [](World& w) {
                      // Two guns on one cell: the text counts both slots, but the cell is listed
                      // once. The sizes 0 and -1 cover the edge and a negative value.
                      PutGun(w, 2, 25, 25, Left, 0);
                      PutGun(w, 3, 25, 25, Top, -1);
                    },
                    {{"2 live guns have a size below 1 and never fire (slots 2, 3)", {{25, 25}}}}},
        ProblemCase{"GunDirection",
                    [](World& w) {
                      PutGun(w, 3, 30, 3, 0, 2);
                      // INT_MIN checks that an extreme direction is compared and not used in
                      // arithmetic or as an index. Slot 750 checks that high slots are looked at
                      // too.
                      PutGun(w, 750, 30, 4, INT_MIN, 2);
                    },
                    {{"2 live guns have a direction outside 1..4 and never fire (slots 3, 750)",
                      {{30, 3}, {30, 4}}}}},
        ProblemCase{"GunOnTheFinish",
                    [](World& w) { PutGun(w, 4, 10, 10, Left, 1); },
                    {{"1 live gun stands on the finish and kills the ship as it wins (slot 4)",
                      {kFinish}}}},
        ProblemCase{"GunOnTheShip",
                    [](World& w) { PutGun(w, 4, 5, 5, Bottom, 1); },
                    {{"1 live gun stands on the ship's start cell and kills it if the first key "
                      "press leaves it there (slot 4)",
                      {kShip}}}},
        ProblemCase{"IgnoredSlot",
                    [](World& w) { w.UnitAlive[1] = 2; },
                    {{"1 slot has an alive value other than 0 or 1 and the game ignores it (slot "
                      "1)",
                      {kGun1}}}},
        ProblemCase{"ShipInGunFire",
                    [](World& w) { PutGun(w, 2, 5, 9, Top, 4); },
                    {{"the ship starts in gun fire at (5, 5): it loses a life if the first key "
                      "press leaves it there",
                      {kShip}}}}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

// --- files and the program ------------------------------------------------------------------

std::string Write(const WorkingFolder& folder, const std::string& name, const World& w) {
  // Goes through the editor's own writer, so the checker reads files in the format the game saves.
  // The path returned is also the prefix of each report line, from which the tests build the text
  // they expect.
  editor::WriteLevel(folder / name, w);
  return folder / name;
}

TEST(CheckFile, ReportsTheLevelInPlainLines) {
  WorkingFolder folder;
  const std::string path = Write(folder, "corner.txt", Pocket(5));
  const check::Report report = check::CheckFile(path, {});
  // Has to stop the test on a mismatch, because the next lines take the range up to one before the
  // end.
  ASSERT_EQ(report.lines.size(), 5u);
  // The last line is left out of the exact comparison since it holds the time taken, which differs
  // from run to run; a pattern checks it below.
  const std::vector<std::string> head(report.lines.begin(), report.lines.end() - 1);
  EXPECT_EQ(head, (std::vector<std::string>{
                      path + ": ship at (1, 1) facing Top, 1 life, gun 5; finish at (1, 8); 2 live "
                             "guns",
                      path + ": winnable in 9 key presses, losing no lives",
                      path + ": keys: C C Down Down Down Down Down Down Down",
                      path + ": link keys: CCDDDDDDD"}));
  EXPECT_TRUE(std::regex_match(report.lines.back(),
                               std::regex(".*: searched [0-9]+ states in [0-9]+\\.[0-9]{2} s")))
      << report.lines.back();
  EXPECT_EQ(report.status, check::kWinnable);
}

// The report's lines after the summary and the problems and before the figures.
std::vector<std::string> Verdict(const check::Report& report) {
  // With a single line, begin() + 1 would lie behind end() - 1 and the copy would run over an
  // invalid range. A refused file has two lines, which leave nothing in between.
  if (report.lines.size() < 2) return {};
  std::vector<std::string> verdict;
  // Problem lines are dropped because they are no part of the verdict: Detour and Wall have a ship
  // that cannot fire and so report a problem, and one on the finish is reported for the gun's
  // level.
  std::copy_if(
      report.lines.begin() + 1, report.lines.end() - 1, std::back_inserter(verdict),
      [](const std::string& line) { return line.find(": problem: ") == std::string::npos; });
  return verdict;
}

TEST(CheckFile, ReportsTheSafestWinWhenTheShortestLosesLives) {
  WorkingFolder folder;
  const std::string detour = Write(folder, "detour.txt", Detour(2));
  const std::string wall = Write(folder, "wall.txt", Wall(2));
  const std::string gun = Write(folder, "gun.txt", [] {
    World w = Level(1, 1, Top, 2, 1, 3, 1);
    PutGun(w, 1, 3, 1, Top, 1);
    return w;
  }());
  // The verdict's lines, and the wins' keys as the report's fields give them in link letters.
  struct Case {
    std::string path;
    std::vector<std::string> verdict;
    std::string shortest;
    // Empty when no win loses fewer lives than the shortest: for the wall the report says so in
    // words and gives no second list of keys.
    std::optional<std::string> safest;
  };
  for (const Case& c : {
           Case{detour,
                {detour + ": winnable in 2 key presses, losing 1 life",
                 detour + ": keys: Right Right", detour + ": link keys: RR",
                 detour + ": safest win in 10 key presses, losing no lives",
                 detour + ": safest keys: Down Down Down Down Right Right Up Up Up Up",
                 detour + ": safest link keys: DDDDRRUUUU"},
                "RR",
                "DDDDRRUUUU"},
           Case{wall,
                {wall + ": winnable in 2 key presses, losing 1 life", wall + ": keys: Down Down",
                 wall + ": link keys: DD", wall + ": every win loses at least 1 life"},
                "DD",
                std::nullopt},
           Case{gun,
                {gun + ": winnable in 2 key presses, losing no lives, then 1 life more to guns "
                       "on the finish",
                 gun + ": keys: Right Right", gun + ": link keys: RR",
                 gun + ": safest win in 3 key presses, losing no lives",
                 gun + ": safest keys: Right V Right", gun + ": safest link keys: RVR"},
                "RR",
                "RVR"},
       }) {
    const check::Report report = check::CheckFile(c.path, {});
    EXPECT_EQ(Verdict(report), c.verdict);
    EXPECT_EQ(report.status, check::kWinnable);
    // Means that the question of the shortest win is settled, which is also true when it is
    // settled that there is none.
    EXPECT_TRUE(report.shortestKnown) << c.path;
    ASSERT_TRUE(report.shortestKeys) << c.path;
    EXPECT_EQ(check::LinkKeysText(*report.shortestKeys), c.shortest);
    // Wrapping both sides in an optional lets one comparison cover the two cases: keys that must
    // match, and no keys on either side.
    EXPECT_EQ(
        report.safestKeys ? std::optional(check::LinkKeysText(*report.safestKeys)) : std::nullopt,
        c.safest);
  }
}

TEST(CheckFile, SaysWhenALimitStopsTheSearchForTheSafestWin) {
  WorkingFolder folder;
  const std::string path = Write(folder, "detour.txt", Detour(2));
  // The smallest bound at which the shortest win is known leaves the safest search too little.
  std::uint64_t bound = 1;
  // The bound is searched for and not written down as a number, so the test keeps working if the
  // search comes to count states differently. The loop ends because a large enough bound settles
  // the shortest win.
  while (check::Search(Detour(2), {bound, std::nullopt}).fewestPresses.outcome != Outcome::Won) {
    ++bound;
  }
  const check::Report report = check::CheckFile(path, {bound, std::nullopt});
  EXPECT_EQ(Verdict(report),
            (std::vector<std::string>{path + ": winnable in 2 key presses, losing 1 life",
                                      path + ": keys: Right Right", path + ": link keys: RR",
                                      path +
                                          ": safest win not known: no win losing fewer lives "
                                          "found within " +
                                          std::to_string(bound) + " states"}));
  // A limit in the second search does not change the status: the level is known to be winnable,
  // and just how safely is open.
  EXPECT_EQ(report.status, check::kWinnable);
}

TEST(CheckFile, ARefusedFileShowsTheErrorBoxText) {
  WorkingFolder folder;
  // Binary mode keeps the CR LF pairs as they are written here.
  std::ofstream(folder / "letters.txt", std::ios::binary) << "20\r\nabc\r\n";
  struct Case {
    std::string path;
    std::string message;
  };
  // A FIFO with no writer would hold a read up for ever.
  ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
  // A folder can exist and be opened without being readable as a file, so it gets the same message
  // as the pipe and not "File not found."
  std::filesystem::create_directory(folder / "folder.txt");
  for (const Case& c : {Case{folder / "letters.txt", "'abc' is not a valid integer value."},
                        Case{folder / "missing.txt", "File not found."},
                        Case{folder / "pipe.txt", check::kNotRegularFile},
                        Case{folder / "folder.txt", check::kNotRegularFile}}) {
    const check::Report report = check::CheckFile(c.path, {});
    // Two lines are the whole report: no summary, no problems and no search figures, since no
    // level was read.
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{c.path + ": " + c.message, c.path + ": bad file"}));
    EXPECT_EQ(report.status, check::kBadFile);
    EXPECT_FALSE(report.shortestKeys || report.safestKeys || report.shortestKnown);
  }
}

// A level too large for the memory given ends with why, and with how far its search got.
TEST(CheckFile, SaysWhenTheLevelIsTooLargeToCheckInFull) {
  WorkingFolder folder;
  // Written once and checked twice, because the two cases differ in the limit and not in the
  // level.
  const std::string crowded = Write(folder, "crowded.txt", Crowded());
  struct Case {
    std::uint64_t bytes;
    std::string limit;
  };
  // A limit of whole mebibytes is shown in MiB. 300,000 bytes is less than one, so it is shown in
  // bytes and not rounded.
  for (const Case& c : {Case{check::kMebibyte, "1 MiB"}, Case{300'000, "300000 bytes"}}) {
    const check::Report report = check::CheckFile(crowded, {2'000'000, std::nullopt, c.bytes});
    EXPECT_EQ(report.status, check::kNotWinnable);
    EXPECT_FALSE(report.shortestKnown) << c.limit;
    // The summary and the level's problems, then the verdict and how far the search got.
    const auto verdict = std::find(report.lines.begin(), report.lines.end(),
                                   crowded +
                                       ": not known: the level is too large to check in full "
                                       "here: no win found within the memory limit of " +
                                       c.limit);
    ASSERT_NE(verdict, report.lines.end()) << c.limit;
    // Exactly the verdict, the progress and the figures must be left. This check also makes the
    // two subscripts below valid.
    ASSERT_EQ(report.lines.end() - verdict, 3) << c.limit;
    // An smatch holds iterators into the matched string and no copy of it. That works here because
    // the lines belong to the report, which lives until the end of the loop body.
    std::smatch progress;
    ASSERT_TRUE(std::regex_match(verdict[1], progress,
                                 std::regex(".*: the search got as far as ([0-9]+) states searched "
                                            "from, ([0-9]+) key presses deep")))
        << verdict[1];
    std::smatch searched;
    ASSERT_TRUE(std::regex_match(verdict[2], searched,
                                 std::regex(".*: searched ([0-9]+) states in [0-9.]+ s")))
        << verdict[2];
    // More than 1 shows that the search got beyond its start before memory ran out.
    EXPECT_GT(std::stoull(progress[1]), 1u);
    EXPECT_LE(std::stoull(progress[1]), std::stoull(searched[1]));
    EXPECT_GT(std::stoull(progress[2]), 1u);
  }
}

TEST(CheckFile, ReportsWhyNoWinWasFound) {
  WorkingFolder folder;
  const std::string wall = Write(folder, "wall.txt", Wall(1));
  const std::string far = Write(folder, "far.txt", Level(5, 5, Top, 1, 5, 0, 0));
  const std::string surrounded = Write(folder, "surrounded.txt", Surrounded());
  struct Case {
    std::string path;
    check::Limits limits;
    std::string verdict;
    // Whether no win exists at all, as against none found before a limit.
    bool known;
  };
  // The first two cases prove that there is no win: the wall by running out of states at 40 * 4 =
  // 160, the far finish by its place alone. The other two are levels cut short, where the text
  // must not claim more than that none was found.
  for (const Case& c :
       {Case{wall,
             {},
             "not winnable: no win possible (all 160 reachable states "
             "searched)",
             true},
        Case{far,
             {},
             "not winnable: no win possible (the finish is outside the "
             "grid, which the ship never leaves)",
             true},
        Case{surrounded, {25, std::nullopt}, "not known: no win found within 25 states", false},
        Case{surrounded, {2'000'000, 1e-9}, "not known: no win found within 1e-09 s", false}}) {
    const check::Report report = check::CheckFile(c.path, c.limits);
    EXPECT_NE(std::find(report.lines.begin(), report.lines.end(), c.path + ": " + c.verdict),
              report.lines.end())
        << c.verdict;
    // The status is the same for "no win exists" and "none found", so a caller who needs the
    // difference has to read shortestKnown.
    EXPECT_EQ(report.status, check::kNotWinnable);
    EXPECT_EQ(report.shortestKnown, c.known) << c.verdict;
  }
}

using testing_support::ProgramRun;

// Runs the program inside the test process with string streams in place of its output and error
// streams, so both texts and the status can be compared directly.
ProgramRun RunChecker(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = check::RunProgram(arguments, out, err);
  return {status, out.str(), err.str()};
}

TEST(Program, HasTheSharedManners) {
  testing_support::ExpectSharedManners(check::kCheckProgram, RunChecker);
}

TEST(Program, ExitStatusIsTheWorstLevelOrTheUsageError) {
  WorkingFolder folder;
  const std::string won = Write(folder, "won.txt", Pocket(5));
  const std::string lost = Write(folder, "lost.txt", Pocket(0));
  const std::string bad = folder / "missing.txt";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // Needed because status 2 has two meanings: a bad level file and wrong arguments. This flag
    // tells which of them is expected.
    bool usage;
  };
  // The worst status wins whatever the order: winnable 0, not winnable 1, bad file 2. With 3
  // states the lost level, which has 4, stops at the limit and still gives 1. After "--" the word
  // "--max-states" is a file name, and a missing one, so 2 without the usage text. Seconds may
  // have a fraction, mebibytes may not, and 1048577 is one above 1024 * 1024.
  for (const Case& c : {
           Case{{won}, 0, false},
           Case{{won, won}, 0, false},
           Case{{won, lost}, 1, false},
           Case{{lost, won}, 1, false},
           Case{{won, bad, lost}, 2, false},
           Case{{"--max-states", "100", "--max-seconds", "2.5", won}, 0, false},
           Case{{"--max-states", "3", lost}, 1, false},
           Case{{"--max-memory", "1", won}, 0, false},
           Case{{"--max-memory", "0", won}, 2, true},
           Case{{"--max-memory", "1048577", won}, 2, true},
           Case{{"--max-memory", "0.5", won}, 2, true},
           Case{{"--", "--max-states"}, 2, false},
           Case{{}, 2, true},
           Case{{"--max-states"}, 2, true},
           Case{{"--max-states", "0", won}, 2, true},
           Case{{"--max-states", "12x", won}, 2, true},
           Case{{"--max-states", "-5", won}, 2, true},
           Case{{"--max-seconds", "0", won}, 2, true},
           Case{{"--max-seconds", "nan", won}, 2, true},
           Case{{"--verbose", won}, 2, true},
           Case{{won, "--version=2"}, 2, true},
           Case{{"-x", won}, 2, true},
       }) {
    const ProgramRun run = RunChecker(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err.find("Usage: tovalen-check") != std::string::npos, c.usage) << run.err;
    // A usage error prints to the error stream alone, and no level is checked first, even when the
    // wrong option comes after a file name. A bad file is a result and so goes to the normal
    // output.
    EXPECT_EQ(run.out.empty(), c.usage);
  }
  // Both options give 0 whether they stand before or after a file name.
  EXPECT_EQ(RunChecker({"--help", won}).status, 0);
  EXPECT_EQ(RunChecker({won, "--version"}).status, 0);
}

TEST(Program, ThePrintedKeysWinTheLevelFile) {
  WorkingFolder folder;
  const std::string path = Write(folder, "scattered.txt", Scattered());
  const ProgramRun run = RunChecker({path});
  ASSERT_EQ(run.status, 0) << run.out;
  // The path is part of the marker, so the line with ": link keys: " cannot match by mistake.
  const std::string marker = path + ": keys: ";
  const std::size_t at = run.out.find(marker);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::size_t end = run.out.find('\n', at);
  // Takes the text between the marker and the line's end and reads it back with the parser, which
  // ties the printed form to the form that is accepted.
  const auto keys = check::ParseKeys(run.out.substr(at + marker.size(), end - at - marker.size()));
  ASSERT_TRUE(keys.has_value());
  World w = check::StartWorld(editor::ReadLevel(path));
  // The zeros are the losses expected: the row ThreeDozenGuns has this level won without losing a
  // life. The replay would fail on the label or on the deaths if that changed.
  ExpectReplayWins(w, check::Win{*keys, 0, 0});
}

// --- a level held in memory, and its verdicts as values ------------------------------------

// The level file's bytes as Save writes them, with another line end when given.
std::string LevelBytes(const World& w, const std::string& end = "\r\n") {
  std::string bytes;
  // The last line gets a line end too; cases that need a file without one cut it off.
  for (const std::string& line : editor::LevelText(editor::LevelOf(w))) bytes += line + end;
  return bytes;
}

std::vector<std::uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The lines without the time of the search, which is all that differs between two runs.
std::vector<std::string> WithoutTime(std::vector<std::string> lines) {
  const std::regex time(" in [0-9]+\\.[0-9]{2} s$");
  // The pattern is tied to the end of the line, so the other lines pass through unchanged.
  for (std::string& line : lines) line = std::regex_replace(line, time, " in T s");
  return lines;
}

// The bytes of the level and then more: lines no reader takes, a line longer than any the
// reader keeps, and no line end at the end.
std::string LevelAndMore(const World& w) {
  return LevelBytes(w) + "not a number\r\n" + std::string(platform::kLongestLine + 10, '7');
}

TEST(CheckBytes, ReadsTheBytesAsCheckFileReadsAFileOfThem) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  // The path is relative, so the tests must be started from the folder that holds Levels, and this
  // must run before the working folder is made.
  for (const auto& entry : std::filesystem::directory_iterator("Levels")) {
    cases.push_back({entry.path().filename().string(), FileBytes(entry.path().string())});
  }
  // A directory is listed in no fixed order; sorting by name makes each run check the levels in
  // the same order.
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.name < b.name; });
  ASSERT_GE(cases.size(), 6u);
  const std::string pocket = LevelBytes(Pocket(5));
  const std::size_t second = pocket.find("\r\n", pocket.find("\r\n") + 1) + 2;  // line 3 on
  // short.txt loses its last line: rfind starts before the final CR LF and so finds the one before
  // it. The bytes of nul.txt are given with their length, 5, because a plain literal would end at
  // the NUL; the literal is in two parts because a 0 straight after \0 would be read as part of
  // the escape.
  for (Case c : {
           Case{"letters.txt", "20\r\nabc\r\n"},
           Case{"empty.txt", ""},
           Case{"short.txt", pocket.substr(0, pocket.rfind("\r\n", pocket.size() - 3) + 2)},
           Case{"no-end.txt", pocket.substr(0, pocket.size() - 2)},
           Case{"lf.txt", LevelBytes(Pocket(5), "\n")},
           Case{"lone-cr.txt", "1\r5" + pocket.substr(1)},  // "1\r5": the CR is dropped
           Case{"ctrl-z.txt", pocket.substr(0, second) + "\x1a" + pocket.substr(second)},
           Case{"long-line.txt", "7\r\n" + std::string(platform::kLongestLine + 1, '4')},
           Case{"utf-8.txt", "\xc3\xa9t\xc3\xa9\r\n"},
           Case{"nul.txt", std::string("2\0"
                                       "0\r\n",
                                       5)},
           Case{"more.txt", LevelAndMore(Pocket(5))},
       }) {
    cases.push_back(c);
  }
  WorkingFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder / c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    const check::Report file = check::CheckFile(path, {});
    // Given the file's path as its name, so that both reports have the same prefix and can be
    // compared line by line.
    const check::Report bytes = check::CheckBytes(path, AsBytes(c.bytes), {});
    EXPECT_EQ(WithoutTime(bytes.lines), WithoutTime(file.lines)) << c.name;
    EXPECT_EQ(bytes.status, file.status) << c.name;
    EXPECT_EQ(bytes.shortestKnown, file.shortestKnown) << c.name;
    EXPECT_EQ(bytes.shortestKeys, file.shortestKeys) << c.name;
    EXPECT_EQ(bytes.safestKeys, file.safestKeys) << c.name;
    EXPECT_EQ(bytes.problems, file.problems) << c.name;
  }
  // What each bad input shows: the game's own refusal, by its first line that is no integer.
  const auto firstLine = [&](const std::string& bytes) {
    // Returns a copy of the line, which matters because the report it comes from is gone when the
    // call ends.
    return check::CheckBytes("level.txt", AsBytes(bytes), {}).lines.front();
  };
  EXPECT_EQ(firstLine("20\r\nabc\r\n"), "level.txt: 'abc' is not a valid integer value.");
  EXPECT_EQ(firstLine(""), "level.txt: '' is not a valid integer value.");
  // A long value is cut to its first 40 characters and an ellipsis, so one bad line cannot flood
  // the message.
  EXPECT_EQ(firstLine("7\r\n" + std::string(platform::kLongestLine + 1, '4')),
            "level.txt: '" + std::string(40, '4') + "\u2026' is not a valid integer value.");
  // Reading stops once the level is complete, so the text and the overlong line that follow do not
  // make the file a bad one.
  EXPECT_EQ(firstLine(LevelAndMore(Pocket(5))),
            "level.txt: ship at (1, 1) facing Top, 1 life, gun 5; finish at (1, 8); 2 live guns");
}

// The bytes' report as the program prints it for a file of the name given, each line a line of
// the program's output.
std::vector<std::string> ProgramLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

TEST(SolveNow, GivesTheReportAsValuesAndTheProgramsLines) {
  // Both lives and the ship's gun are needed here: the quick win costs a life on the finish, and
  // the gun makes a win without loss possible.
  const World finishGun = [] {
    World w = Level(1, 1, Top, 2, 1, 3, 1);
    PutGun(w, 1, 3, 1, Top, 1);
    return w;
  }();
  struct Win {
    std::string keys;
    // One number for the lives lost before and after the win, unlike check::Win, which keeps them
    // apart.
    std::int64_t livesLost;
  };
  struct Case {
    std::string name;
    std::string bytes;
    // Kept in mebibytes because the program's option takes that unit; the call to SolveNow
    // multiplies it into bytes. Both then stop at the same limit, which the lines of crowded.txt
    // need in order to agree.
    std::uint64_t mebibytes;
    play::Verdict verdict;
    bool shortestKnown;
    std::optional<Win> shortest;
    std::optional<Win> safest;
  };
  for (const Case& c : {
           Case{"detour.txt", LevelBytes(Detour(2)), 256, play::Verdict::Winnable, true,
                Win{"RR", 1}, Win{"DDDDRRUUUU", 0}},
           // The lives lost in all: the gun on the finish kills the ship as it wins.
           Case{"finish gun.txt", LevelBytes(finishGun), 256, play::Verdict::Winnable, true,
                Win{"RR", 1}, Win{"RVR", 0}},
           Case{"wall.txt", LevelBytes(Wall(2)), 256, play::Verdict::Winnable, true, Win{"DD", 1},
                std::nullopt},
           Case{"pocket.txt", LevelBytes(Pocket(5)), 256, play::Verdict::Winnable, true,
                Win{"CCDDDDDDD", 0}, std::nullopt},
           Case{"no way.txt", LevelBytes(Wall(1)), 256, play::Verdict::NotWinnable, true,
                std::nullopt, std::nullopt},
           Case{"far.txt", LevelBytes(Level(5, 5, Top, 1, 5, 0, 0)), 256,
                play::Verdict::NotWinnable, true, std::nullopt, std::nullopt},
           Case{"crowded.txt", LevelBytes(Crowded()), 1, play::Verdict::NotKnown, false,
                std::nullopt, std::nullopt},
           Case{"letters.txt", "20\r\nabc\r\n", 256, play::Verdict::BadFile, false, std::nullopt,
                std::nullopt},
       }) {
    const play::Verdicts verdicts =
        play::SolveNow(AsBytes(c.bytes), c.name, c.mebibytes * check::kMebibyte);
    EXPECT_EQ(verdicts.verdict, c.verdict) << c.name;
    EXPECT_EQ(verdicts.shortestKnown, c.shortestKnown) << c.name;
    // Pairs of pointers let one loop body check both wins without copying the results. The keys
    // are dereferenced after the ASSERT has shown that both sides hold a win or neither does.
    for (const auto& [found, expected] :
         {std::pair(&verdicts.shortest, &c.shortest), std::pair(&verdicts.safest, &c.safest)}) {
      ASSERT_EQ(found->has_value(), expected->has_value()) << c.name;
      if (!*found) continue;
      EXPECT_EQ(check::LinkKeysText((*found)->keys), (*expected)->keys) << c.name;
      EXPECT_EQ((*found)->livesLost, (*expected)->livesLost) << c.name;
    }
    // The lines are the program's for a file of that name, in the folder it runs in.
    WorkingFolder folder;
    std::ofstream(folder / c.name, std::ios::binary) << c.bytes;
    // The bare name is passed so that the program's lines start with the same name as those of
    // SolveNow. "--" ends the options, so the name is read as a file whatever it looks like.
    const ProgramRun run = RunChecker({"--max-memory", std::to_string(c.mebibytes), "--", c.name});
    EXPECT_EQ(WithoutTime(verdicts.lines), WithoutTime(ProgramLines(run.out))) << c.name;
    // The prefix is part of the lines also when the level came from memory and no file of that
    // name was read.
    for (const std::string& line : verdicts.lines) EXPECT_EQ(line.rfind(c.name + ": ", 0), 0u);
  }
}

TEST(SolveNow, GivesEachProblemTheCellItIsAbout) {
  World w = Clean();
  w.FinishX = w.FinishY = 0;                                          // about no cell
  for (std::int32_t s = 2; s <= 3; ++s) PutGun(w, s, 41, s, Top, 2);  // about two cells
  PutGun(w, 4, 5, 9, Top, 4);                                         // the ship's start, in fire
  // 1 << 20 bytes is one mebibyte. The problems come from the level itself, so they do not depend
  // on how the search ends.
  const play::Verdicts verdicts = play::SolveNow(AsBytes(LevelBytes(w)), "level.txt", 1 << 20);
  struct Expected {
    std::string text;
    // Set when a problem is about exactly one cell. With none, as for the missing finish, or with
    // two, as for the guns in column 41, it is empty, and the list of cells tells those two apart.
    std::optional<play::Cell> cell;
    std::vector<play::Cell> cells;
  };
  const std::vector<Expected> expected = {
      {"no finish: the finish is at (0, 0)", std::nullopt, {}},
      {"2 live guns stand outside the grid and never fire (slots 2, 3)",
       std::nullopt,
       {{41, 2}, {41, 3}}},
      {"the ship starts in gun fire at (5, 5): it loses a life if the first key press leaves it "
       "there",
       play::Cell{5, 5},
       {{5, 5}}},
  };
  // Must stop the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(verdicts.problems.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(verdicts.problems[i].text, expected[i].text);
    EXPECT_EQ(verdicts.problems[i].cell, expected[i].cell) << expected[i].text;
    EXPECT_EQ(verdicts.problems[i].cells, expected[i].cells) << expected[i].text;
    // The same problem must also stand among the printed lines, so that the values and the text
    // cannot drift apart.
    EXPECT_NE(std::find(verdicts.lines.begin(), verdicts.lines.end(),
                        "level.txt: problem: " + expected[i].text),
              verdicts.lines.end());
  }
}

}  // namespace
