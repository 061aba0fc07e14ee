// One turn of the game: each key, deaths, destroyed guns, the win and the order of what the
// player sees (labels, messages, repaints).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Random.h"
#include "support/RecordingView.h"
#include "world/Resets.h"
#include "world/Turn.h"
#include "world/Zones.h"

namespace {

using namespace world;
using testing_support::PutGun;
using testing_support::RecordingView;
using testing_support::RepaintCalls;
using testing_support::ShipAt;
using Calls = std::vector<std::string>;

// Plays turns through FormKeyDown and compares both the world and the recorded calls with what the
// rules require. A turn applies the key, rebuilds the fire zones, checks the ship's position, then
// goes through the guns and repaints; deaths and wins insert their own labels and messages along
// the way. Expected call lists are glued together here from fixed pieces, so a wrong order fails
// as surely as a wrong value. Later tests replace the view with one that notes the steps, and
// finish with long random play.
Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::string kDead = "message " + kDeadMessage;
const std::string kWon = "message " + kWonMessage;

// The calls one death makes: both labels, then the message, then a full repaint of its own. The
// turn's closing repaint is not included, so callers add RepaintCalls once more at the end.
Calls Death(std::int32_t score, std::int32_t lives) {
  return Join(
      {{"label Score: " + std::to_string(score), "label Lives: " + std::to_string(lives), kDead},
       RepaintCalls()});
}

// A start position and key with the position and direction wanted afterwards; the name becomes
// part of the test's name.
struct KeyCase {
  const char* name;
  std::int32_t x, y, dir;
  std::uint16_t key;
  std::int32_t wantX, wantY, wantDir;
};

class KeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, MovesOrTurnsThenRunsTheTurn) {
  const KeyCase& c = GetParam();
  // Three lives keep the turn running, and with no guns placed the only calls are the zone rebuild
  // and the repaint.
  World w = ShipAt(c.x, c.y, c.dir, 3, 1);
  RecordingView view(w);
  FormKeyDown(w, view, c.key);
  EXPECT_EQ(w.KeyCode, c.key);
  EXPECT_EQ(w.ShipX, c.wantX);
  EXPECT_EQ(w.ShipY, c.wantY);
  EXPECT_EQ(w.ShipDir, c.wantDir);
  EXPECT_EQ(view.calls, Join({{"FireZones"}, RepaintCalls()})) << "every key runs a whole turn";
}

// C turns counterclockwise and V clockwise, and a direction outside the four stays as it is. Moves
// stop at columns 1 and 40 and rows 1 and 32, but a ship already outside is not pulled back: from
// column 0, Left gives -1. At the ends of the integer range the coordinate stays put instead of
// overflowing.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(KeyCase{"Up", 20, 16, Top, KeyUp, 20, 15, Top},
                      KeyCase{"Down", 20, 16, Top, KeyDown, 20, 17, Top},
                      KeyCase{"Left", 20, 16, Right, KeyLeft, 19, 16, Right},
                      KeyCase{"Right", 20, 16, Left, KeyRight, 21, 16, Left},
                      KeyCase{"UpAtTopRow", 20, 1, Top, KeyUp, 20, 1, Top},
                      KeyCase{"DownAtBottomRow", 20, 32, Top, KeyDown, 20, 32, Top},
                      KeyCase{"LeftInColumnOne", 1, 16, Top, KeyLeft, 1, 16, Top},
                      KeyCase{"RightInColumnForty", 40, 16, Top, KeyRight, 40, 16, Top},
                      KeyCase{"CFromRight", 5, 5, Right, KeyC, 5, 5, Top},
                      KeyCase{"CFromBottom", 5, 5, Bottom, KeyC, 5, 5, Right},
                      KeyCase{"CFromLeft", 5, 5, Left, KeyC, 5, 5, Bottom},
                      KeyCase{"CFromTop", 5, 5, Top, KeyC, 5, 5, Left},
                      KeyCase{"VFromRight", 5, 5, Right, KeyV, 5, 5, Bottom},
                      KeyCase{"VFromBottom", 5, 5, Bottom, KeyV, 5, 5, Left},
                      KeyCase{"VFromLeft", 5, 5, Left, KeyV, 5, 5, Top},
                      KeyCase{"VFromTop", 5, 5, Top, KeyV, 5, 5, Right},
                      KeyCase{"CWithoutDirection", 5, 5, 0, KeyC, 5, 5, 0},
                      KeyCase{"VWithDirectionNine", 5, 5, 9, KeyV, 5, 5, 9},
                      KeyCase{"LetterA", 5, 5, Top, 65, 5, 5, Top},
                      KeyCase{"Shift", 5, 5, Top, 16, 5, 5, Top},
                      KeyCase{"OffGridShipStillMoves", 0, 0, Top, KeyLeft, -1, 0, Top},
                      KeyCase{"RightAtIntMaxSaturates", INT_MAX, 5, Top, KeyRight, INT_MAX, 5, Top},
                      KeyCase{"UpAtIntMinSaturates", 5, INT_MIN, Top, KeyUp, 5, INT_MIN, Top}),
    [](const auto& info) { return info.param.name; });

// The list of the turn's keys and ApplyKey's rules name the same keys: every listed key that
// moves the ship changes it from the middle of the field, and no other key code does; G, which
// only shows or hides the marks, toggles them in a turn.
TEST(Turn, TheKeyListNamesEveryKeyWithARule) {
  // The counter is wider than a key code on purpose: a 16-bit one would wrap from 65535 to 0 and
  // the loop would not end.
  for (std::uint32_t code = 0; code <= UINT16_MAX; ++code) {
    const auto listed = std::find_if(kTurnKeys.begin(), kTurnKeys.end(),
                                     [code](const TurnKey& key) { return key.code == code; });
    // From (20, 16) there is room in every direction, so no edge can hide a move, and both turning
    // keys change Top to something else.
    World w = ShipAt(20, 16, Top);
    w.KeyCode = static_cast<std::uint16_t>(code);
    ApplyKey(w);
    const bool moved = w.ShipX != 20 || w.ShipY != 16 || w.ShipDir != Top;
    // An unlisted key and a listed key without movesShip must both leave the ship as it was.
    EXPECT_EQ(moved, listed != kTurnKeys.end() && listed->movesShip) << "key " << code;
  }
  std::set<std::string_view> names;
  // insert reports false for a name already in the set, so two keys sharing a name fail here.
  for (const TurnKey& key : kTurnKeys) EXPECT_TRUE(names.insert(key.name).second) << key.name;

  World w = ShipAt(20, 16, Top);
  RecordingView view(w);
  const std::int32_t shown = w.ZonesShown;
  FormKeyDown(w, view, KeyG);
  EXPECT_NE(w.ZonesShown, shown);
}

TEST(Turn, DeathInGunFireLeavesTheShipWhereItDied) {
  World w = ShipAt(20, 16, Top, 3, 1);
  PutGun(w, 1, 20, 10, Bottom, 6);  // fire over (20, 11..16)
  RecordingView view(w);
  FormKeyDown(w, view, 65);
  // Two repaints in a row: the first belongs to the death, the second closes the turn.
  EXPECT_EQ(view.calls, Join({{"FireZones"}, Death(-2000, 2), RepaintCalls()}));
  EXPECT_EQ(w.ShipLives, 2);
  EXPECT_EQ(w.LivesShown, 2);
  EXPECT_EQ(w.Score, -2000);
  EXPECT_EQ(w.ShipX, 20);
  EXPECT_EQ(w.ShipY, 16);
  FormKeyDown(w, view, 65);  // a key that does not move: the same cell is checked again
  EXPECT_EQ(w.ShipLives, 1);
}

// The ship steps from column 20 onto (21, 16), where both guns stand. They fire away from that
// cell, so the deaths come from standing on a gun, once per live gun: the score goes 0, -2000,
// -4000 and the lives 3, 2, 1.
TEST(Turn, TwoGunsOnTheShipsCellCostTwoLives) {
  World w = ShipAt(20, 16, Top, 3, 1);
  PutGun(w, 4, 21, 16, Right, 1);
  PutGun(w, 9, 21, 16, Top, 1);
  RecordingView view(w);
  FormKeyDown(w, view, KeyRight);
  EXPECT_EQ(view.calls, Join({{"FireZones"}, Death(-2000, 2), Death(-4000, 1), RepaintCalls()}));
  EXPECT_EQ(w.ShipLives, 1);
}

TEST(Turn, GunsInTheShipsFireAreDestroyedFiftyPointsEach) {
  // Size 5 facing Top from row 16 covers rows 15 down to 11, so the gun in row 10 is just out of
  // reach. The guns face Left and fire into column 19, which keeps the ship alive.
  World w = ShipAt(20, 16, Top, 3, 5);
  PutGun(w, 1, 20, 15, Left, 1);
  PutGun(w, 2, 20, 13, Left, 1);
  PutGun(w, 3, 20, 11, Left, 1);
  PutGun(w, 4, 20, 10, Left, 1);     // beyond the run
  PutGun(w, 5, 20, 12, Left, 1, 0);  // already destroyed: not counted again
  RecordingView view(w);
  FormKeyDown(w, view, 65);
  // The label is refreshed after each gun, not once with the total.
  EXPECT_EQ(view.calls,
            Join({{"FireZones", "label Score: 50", "label Score: 100", "label Score: 150"},
                  RepaintCalls()}));
  EXPECT_EQ(w.Score, 150);
  EXPECT_EQ((std::vector<int>{w.UnitAlive[1], w.UnitAlive[2], w.UnitAlive[3], w.UnitAlive[4]}),
            (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(w.UnitX[1], 20) << "a destroyed gun keeps its place";
  EXPECT_EQ(w.UnitGun[1], 1);
  EXPECT_EQ(w.UnitDir[1], Left);
}

// A win adds 1500 points and shows one life more than the ship had, here 3 + 1 = 4, yet sets
// ShipLives to 0. That zero ends the game, so LivesShown and ShipLives differ on purpose from then
// on.
TEST(Turn, WinWithThreeLivesShowsFour) {
  World w = ShipAt(5, 6, Top, 3, 1);
  w.FinishX = 5;
  w.FinishY = 5;
  RecordingView view(w);
  FormKeyDown(w, view, KeyUp);
  // Unlike a death, a win has no repaint of its own; only the turn's closing one follows.
  EXPECT_EQ(view.calls,
            Join({{"FireZones", kWon, "label Score: 1500", "label Lives: 4"}, RepaintCalls()}));
  EXPECT_EQ(w.ShipLives, 0);
  EXPECT_EQ(w.LivesShown, 4);
}

TEST(Turn, FinishUnderFireKillsFirstThenWins) {
  World w = ShipAt(5, 6, Top, 3, 1);
  w.FinishX = 5;
  w.FinishY = 5;
  // Fires over columns 2..7 of row 5, which includes the finish at (5, 5).
  PutGun(w, 1, 1, 5, Right, 6);
  RecordingView view(w);
  FormKeyDown(w, view, KeyUp);
  // Fire is checked before the finish. The death leaves -2000 points and 2 lives; the win then
  // makes that -2000 + 1500 = -500 and shows 2 + 1 = 3.
  EXPECT_EQ(view.calls, Join({{"FireZones"},
                              Death(-2000, 2),
                              {kWon, "label Score: -500", "label Lives: 3"},
                              RepaintCalls()}));
  EXPECT_EQ(w.ShipLives, 0);
}

TEST(Turn, LiveGunOnTheFinishKillsAfterTheWin) {
  World w = ShipAt(5, 6, Top, 3, 1);
  w.FinishX = 5;
  w.FinishY = 5;
  // The gun stands on the finish and fires at (6, 5), so the ship is not under fire when it
  // arrives.
  PutGun(w, 1, 5, 5, Right, 1);
  RecordingView view(w);
  FormKeyDown(w, view, KeyUp);
  // The finish is checked before the guns' cells. The win sets the lives to 0 and the score to
  // 1500, then the gun takes one more life and 2000 points, giving -1 and -500.
  EXPECT_EQ(view.calls, Join({{"FireZones", kWon, "label Score: 1500", "label Lives: 4"},
                              Death(-500, -1),
                              RepaintCalls()}));
  EXPECT_EQ(w.ShipLives, -1);
  EXPECT_EQ(w.LivesShown, -1);
}

TEST(Turn, LastDeathRemovesTheShipsFireBeforeLaterGuns) {
  // Slot 1 kills the ship on its last life; the gun of slot 2 stood in the ship's fire, but
  // killship rebuilt the zones, so it survives.
  World w = ShipAt(20, 16, Top, 1, 3);
  // Stands on the ship's own cell. The ship's fire covers rows 15..13, so the gun in row 14 would
  // be hit if that fire were still marked.
  PutGun(w, 1, 20, 16, Right, 1);
  PutGun(w, 2, 20, 14, Right, 1);
  RecordingView view(w);
  FormKeyDown(w, view, 65);
  EXPECT_EQ(w.ShipLives, 0);
  EXPECT_EQ(w.UnitAlive[2], 1);
  // The cost of the death alone; a destroyed second gun would have made it -1950.
  EXPECT_EQ(w.Score, -2000);
}

// The counterpart of the last death: a win also leaves no lives, but it does not rebuild the
// zones. The ship arrives at (5, 6) with its fire over rows 5..2 still marked, so the gun in row 3
// is destroyed in the same turn: 1500 + 50 = 1550.
TEST(Turn, WinKeepsTheShipsFireForTheGunCheck) {
  World w = ShipAt(5, 7, Top, 2, 4);
  w.FinishX = 5;
  w.FinishY = 6;
  PutGun(w, 1, 5, 3, Left, 1);
  RecordingView view(w);
  FormKeyDown(w, view, KeyUp);
  EXPECT_EQ(w.UnitAlive[1], 0);
  EXPECT_EQ(w.Score, 1550);
}

// A view that notes each step of a turn as it is entered, then runs the step's rule.
class StepView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  Calls steps;
  void KeyPressin(World& w) override {
    // Noted before the rule runs, so steps called from inside it come later in the list. The other
    // overrides keep the same order.
    steps.push_back("KeyPressin");
    RecordingView::KeyPressin(w);
  }
  void PosCheck(World& w) override {
    steps.push_back("PosCheck");
    RecordingView::PosCheck(w);
  }
  void killship(World& w) override {
    steps.push_back("killship");
    RecordingView::killship(w);
  }
  void FireZones(World& w) override {
    steps.push_back("FireZones");
    RecordingView::FireZones(w);
  }
};

// The window's methods of these names run only if the rules call every step through the view.
TEST(Turn, EveryStepGoesThroughTheView) {
  // The FireZones right after KeyPressin opens the turn and the last one belongs to the closing
  // repaint. Each killship brings another FireZones with it, which is why a death ends in two in a
  // row. Without lives, G reaches KeyPressin and no further step.
  const struct {
    const char* name;
    World world;
    std::uint16_t key;
    Calls steps;
  } cases[] = {
      {"a plain move",
       ShipAt(20, 16, Top, 3, 1),
       KeyUp,
       {"KeyPressin", "FireZones", "PosCheck", "FireZones"}},
      {"death in gun fire",
       [] {
         World w = ShipAt(20, 16, Top, 3, 1);
         PutGun(w, 1, 20, 10, Bottom, 6);
         return w;
       }(),
       65,
       {"KeyPressin", "FireZones", "PosCheck", "killship", "FireZones", "FireZones"}},
      {"two guns on the ship's cell",
       [] {
         World w = ShipAt(20, 16, Top, 3, 1);
         PutGun(w, 4, 21, 16, Right, 1);
         PutGun(w, 9, 21, 16, Top, 1);
         return w;
       }(),
       KeyRight,
       {"KeyPressin", "FireZones", "PosCheck", "killship", "FireZones", "killship", "FireZones",
        "FireZones"}},
      {"G after the game", ShipAt(5, 5, Top, 0, 1), KeyG, {"KeyPressin"}},
  };
  for (const auto& c : cases) {
    // The cases are const and a turn changes its world, so each plays on a copy.
    World w = c.world;
    StepView view(w);
    FormKeyDown(w, view, c.key);
    EXPECT_EQ(view.steps, c.steps) << c.name;
  }
}

TEST(Turn, GameOverOnlyGWorks) {
  World w = ShipAt(5, 5, Top, 0, 1);
  RecordingView view(w);
  // The list mixes key constants with a plain code, so 65 is given the same 16-bit type to let the
  // loop deduce one element type.
  for (std::uint16_t key : {KeyUp, KeyLeft, KeyRight, KeyDown, KeyC, KeyV, std::uint16_t{65}}) {
    FormKeyDown(w, view, key);
  }
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(w.ShipX, 5);
  EXPECT_EQ(w.ShipY, 5);
  EXPECT_EQ(w.ShipDir, Top);
  // G works without lives: it flips the marks and calls UpdateM alone, with no zone rebuild or
  // repaint of the rest. Two presses return to the first state.
  FormKeyDown(w, view, KeyG);
  EXPECT_EQ(view.calls, Calls{"UpdateM"});
  EXPECT_EQ(w.ZonesShown, ZonesHidden);
  FormKeyDown(w, view, KeyG);
  EXPECT_EQ(w.ZonesShown, ZonesVisible);
}

TEST(Turn, GWithLivesRunsTheTurnThenToggles) {
  World w = ShipAt(5, 5, Top, 3, 1);
  w.ZonesShown = 7;  // anything but 2 becomes 2
  RecordingView view(w);
  FormKeyDown(w, view, KeyG);
  // The turn's repaint comes first, still with the old setting; the added UpdateM then draws the
  // marks after the toggle.
  EXPECT_EQ(view.calls, Join({{"FireZones"}, RepaintCalls(), {"UpdateM"}}));
  EXPECT_EQ(w.ZonesShown, ZonesVisible);
}

TEST(Turn, EditorVersionRefusesEveryKey) {
  World w = ShipAt(5, 5, Top, 3, 1);
  w.GameVersion = GameVersionEditor;
  const World before = w;
  RecordingView view(w);
  // Even G is refused here, unlike after the end of a game. Each key gives one message and leaves
  // the world equal to its copy.
  for (std::uint16_t key : {KeyUp, KeyG, KeyC, std::uint16_t{13}}) FormKeyDown(w, view, key);
  EXPECT_EQ(view.calls, Calls(4, "message " + kGameOnlyMessage));
  EXPECT_EQ(w, before);
}

TEST(Turn, ScoreAndLivesSaturateInsteadOfWrapping) {
  World w = ShipAt(5, 6, Top, 1, 1);
  // Only 10 above the minimum, so the first loss of 2000 already has to stop at INT_MIN and the
  // second has to stay there.
  w.Score = INT_MIN + 10;
  PutGun(w, 1, 5, 5, Right, 1);
  PutGun(w, 2, 5, 5, Right, 1);
  RecordingView view(w);
  FormKeyDown(w, view, KeyUp);
  EXPECT_EQ(w.Score, INT_MIN);
  // Both guns on the cell count even though the first one took the last life: 1, 0, -1.
  EXPECT_EQ(w.ShipLives, -1);

  World rich = ShipAt(5, 6, Top, INT_MAX, 1);
  // The win's 1500 points do not fit into the 5 that are left, and the extra life shown would go
  // past INT_MAX as well; both have to stay at the maximum.
  rich.Score = INT_MAX - 5;
  rich.FinishX = 5;
  rich.FinishY = 5;
  RecordingView richView(rich);
  FormKeyDown(rich, richView, KeyUp);
  EXPECT_EQ(rich.Score, INT_MAX);
  EXPECT_EQ(rich.LivesShown, INT_MAX);
}

// Long random play on random levels: nothing odd, whatever happens.
TEST(Turn, LongRandomPlayKeepsItsInvariants) {
  const std::uint32_t seed = 20261216;
  platform::Random random(seed);
  for (int level = 0; level < 20; ++level) {
    World w = ShipAt(random.Next(40) + 1, random.Next(32) + 1, random.Next(4) + 1, 5, 6);
    w.FinishX = random.Next(40) + 1;
    w.FinishY = random.Next(32) + 1;
    // The count runs from 0 to 750, so levels range from empty to every slot filled, and several
    // guns may share a cell or stand on the ship or the finish.
    RandomUnits(w, random, random.Next(751), random.Next(12) + 1);
    RecordingView view(w);
    const std::uint16_t keys[] = {KeyUp, KeyDown, KeyLeft, KeyRight, KeyC, KeyV, KeyG, 65};
    for (int turn = 0; turn < 200; ++turn) {
      const std::int32_t before = w.ShipLives;
      FormKeyDown(w, view, keys[random.Next(8)]);
      // The ship starts on the grid and moves stop at the edges, so no key may take it outside.
      ASSERT_TRUE(InGrid(w.ShipX, w.ShipY)) << "seed " << seed;
      // Lives may fall or stay but not rise: the extra life of a win goes to the label, while the
      // ship's own count becomes 0.
      ASSERT_LE(w.ShipLives, before) << "seed " << seed;
      ASSERT_TRUE(IsDirection(w.ShipDir)) << "seed " << seed;
      // Checked only during play, because after a win the label shows lives + 1 while ShipLives is
      // 0.
      if (w.ShipLives > 0) {
        ASSERT_EQ(w.LivesShown, w.ShipLives) << "seed " << seed;
      }
    }
  }
}

}  // namespace
