// A level's start world, summary and problems.
#include "check/Level.h"

#include <algorithm>
#include <optional>

#include "check/Text.h"
#include "world/Zones.h"

namespace check {

namespace {

// Builds a level's start world and describes it in words: one summary line, and a list of problems
// that each carry the cells they concern. StartWorld makes the world; Summary and Problems read
// one by const reference and leave it unchanged. For the guns, Problems picks slots with a test,
// and each non-empty pick becomes a single problem whose text names the slots and whose cells are
// listed without repeats. Only the gun-fire check needs zones, and it works them out on a copy.
std::string DirectionName(std::int32_t d) {
  switch (d) {
    case world::Right:
      return "Right";
    case world::Bottom:
      return "Bottom";
    case world::Left:
      return "Left";
    case world::Top:
      return "Top";
    // Keeps a bad direction readable in the summary: 7 gives "facing direction 7".
    default:
      return "direction " + std::to_string(d);
  }
}

// "slot 4" or "slots 4, 9, 12, 30, 31 and 6 more": the first few slots of a list.
std::string SlotList(const std::vector<std::int32_t>& slots) {
  // Caps the sentence's length, not the problem's cells: with 11 slots the text names five and
  // ends "and 6 more", while SlotCells still goes through all 11.
  constexpr std::size_t kShown = 5;
  std::string text = slots.size() == 1 ? "slot " : "slots ";
  for (std::size_t i = 0; i < slots.size() && i < kShown; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(slots[i]);
  }
  if (slots.size() > kShown) text += " and " + std::to_string(slots.size() - kShown) + " more";
  return text;
}

// The live slots (UnitAlive 1) for which `test` holds, in slot order.
template <typename Test>
std::vector<std::int32_t> LiveSlots(const world::World& w, Test test) {
  std::vector<std::int32_t> slots;
  // Slots are numbered from 1 to kSlots inclusive, so entry 0 is never read.
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    if (w.UnitAlive[s] == 1 && test(s)) slots.push_back(s);
  }
  return slots;
}

// The cells of the slots, each once, in slot order.
std::vector<Place> SlotCells(const world::World& w, const std::vector<std::int32_t>& slots) {
  std::vector<Place> cells;
  for (const std::int32_t s : slots) {
    const Place cell{w.UnitX[s], w.UnitY[s]};
    // Several guns may share a cell. Keeping the first occurrence preserves slot order, which
    // sorting to remove duplicates would lose.
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  return cells;
}

// "3 live guns stand outside the grid and never fire (slots 4, 9, 12)": how many slots, what
// it means, and the first few of them; about the cells given, or else about each slot's cell.
void AddSlotProblem(std::vector<Problem>& problems, const world::World& w,
                    const std::vector<std::int32_t>& slots, const std::string& singular,
                    const std::string& plural, std::optional<Place> cell = std::nullopt) {
  // An empty pick means no problem; this also keeps SlotList from being called with nothing to
  // name.
  if (slots.empty()) return;
  problems.push_back({Count(static_cast<std::int64_t>(slots.size()), singular, plural) + " (" +
                          SlotList(slots) + ")",
                      cell ? std::vector<Place>{*cell} : SlotCells(w, slots)});
}

// All five fields must be 0. A ship at (0, 0) with 3 lives still counts as a ship, and is reported
// as starting outside the grid instead.
bool NoShip(const world::World& w) {
  return w.ShipX == 0 && w.ShipY == 0 && w.ShipGun == 0 && w.ShipLives == 0 && w.ShipDir == 0;
}

// Only the pairs (0, 0) and (-1, -1) mean an absent finish. A finish at (0, 5) is present but
// outside the grid, which Problems words differently.
bool NoFinish(const world::World& w) {
  return (w.FinishX == 0 && w.FinishY == 0) || (w.FinishX == -1 && w.FinishY == -1);
}

}  // namespace

world::World StartWorld(const editor::LevelValues& level) {
  world::World start;
  start.GameVersion = world::GameVersionGame;
  editor::ApplyLevel(start, level);
  // Must follow ApplyLevel, since it copies the lives the level has just set.
  start.LivesShown = start.ShipLives;
  return start;
}

std::string Summary(const world::World& w) {
  std::int32_t guns = 0;
  // Uses the same test as LiveSlots, so slots with other alive values are left out of the count.
  for (std::int32_t s = 1; s <= world::kSlots; ++s) guns += w.UnitAlive[s] == 1 ? 1 : 0;
  return "ship at " + Cell(w.ShipX, w.ShipY) + " facing " + DirectionName(w.ShipDir) + ", " +
         Count(w.ShipLives, "life", "lives") + ", gun " + std::to_string(w.ShipGun) +
         "; finish at " + Cell(w.FinishX, w.FinishY) + "; " + Count(guns, "live gun", "live guns");
}

std::vector<Problem> Problems(const world::World& start) {
  using world::InGrid;
  using world::IsDirection;
  std::vector<Problem> problems;
  const Place ship{start.ShipX, start.ShipY};
  const Place finish{start.FinishX, start.FinishY};

  if (NoShip(start)) {
    problems.push_back({"no ship: every ship field is 0", {}});
  } else {
    // These checks are independent, not alternatives: a ship with 0 lives and gun size 0 but a
    // valid direction gets both sentences. Negative lives count as none.
    if (start.ShipLives <= 0) {
      problems.push_back({"no lives: the ship has " + std::to_string(start.ShipLives) +
                              " lives, so no key moves it",
                          {ship}});
    }
    if (!InGrid(start.ShipX, start.ShipY)) {
      problems.push_back(
          {"the ship starts outside the grid at " + Cell(start.ShipX, start.ShipY), {ship}});
    }
    if (!IsDirection(start.ShipDir)) {
      problems.push_back({"the ship's direction " + std::to_string(start.ShipDir) +
                              " is outside 1..4: C and V do not turn it and it never fires",
                          {ship}});
    }
    if (start.ShipGun < 1) {
      problems.push_back(
          {"the ship's gun size " + std::to_string(start.ShipGun) + " is below 1: it never fires",
           {ship}});
    }
  }

  if (NoFinish(start)) {
    problems.push_back({"no finish: the finish is at " + Cell(start.FinishX, start.FinishY), {}});
  } else if (!InGrid(start.FinishX, start.FinishY)) {
    problems.push_back(
        {"the finish is outside the grid at " + Cell(start.FinishX, start.FinishY), {finish}});
  }

  // Each gun check scans all live slots afresh, so one gun can appear in several problems: outside
  // the grid with size 0, it is named here and in the next.
  AddSlotProblem(
      problems, start,
      LiveSlots(start, [&](std::int32_t s) { return !InGrid(start.UnitX[s], start.UnitY[s]); }),
      "live gun stands outside the grid and never fires",
      "live guns stand outside the grid and never fire");
  AddSlotProblem(problems, start,
                 LiveSlots(start, [&](std::int32_t s) { return start.UnitGun[s] < 1; }),
                 "live gun has a size below 1 and never fires",
                 "live guns have a size below 1 and never fire");
  AddSlotProblem(problems, start,
                 LiveSlots(start, [&](std::int32_t s) { return !IsDirection(start.UnitDir[s]); }),
                 "live gun has a direction outside 1..4 and never fires",
                 "live guns have a direction outside 1..4 and never fire");
  // Without this guard, a live gun at (0, 0) would match an absent finish stored as (0, 0) and be
  // said to stand on it.
  if (!NoFinish(start)) {
    AddSlotProblem(problems, start,
                   LiveSlots(start,
                             [&](std::int32_t s) {
                               return start.UnitX[s] == start.FinishX &&
                                      start.UnitY[s] == start.FinishY;
                             }),
                   "live gun stands on the finish and kills the ship as it wins",
                   "live guns stand on the finish and each kills the ship as it wins", finish);
  }
  // An absent ship has position (0, 0), so guns there must not be matched against it.
  if (!NoShip(start)) {
    AddSlotProblem(
        problems, start,
        LiveSlots(start,
                  [&](std::int32_t s) {
                    return start.UnitX[s] == start.ShipX && start.UnitY[s] == start.ShipY;
                  }),
        "live gun stands on the ship's start cell and kills it if the first key press leaves it "
        "there",
        "live guns stand on the ship's start cell and each kills it if the first key press "
        "leaves it there",
        ship);
  }

  std::vector<std::int32_t> ignored;
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    // 0 is left out because it is an ordinary unused slot; a value such as 2 or -1 is reported.
    if (start.UnitAlive[s] != 0 && start.UnitAlive[s] != 1) ignored.push_back(s);
  }
  AddSlotProblem(problems, start, ignored,
                 "slot has an alive value other than 0 or 1 and the game ignores it",
                 "slots have an alive value other than 0 or 1 and the game ignores them");

  // A ship without lives has none to lose here. An absent ship is skipped too, because its lives
  // are 0.
  if (start.ShipLives > 0) {
    // RebuildZones writes into the world it is given, so it gets a copy and the caller's start
    // world stays as it was.
    world::World zones = start;
    world::RebuildZones(zones);
    if (world::UnderGunFire(world::ZoneAt(zones, start.ShipX, start.ShipY))) {
      problems.push_back({"the ship starts in gun fire at " + Cell(start.ShipX, start.ShipY) +
                              ": it loses a life if the first key press leaves it there",
                          {ship}});
    }
  }
  return problems;
}

}  // namespace check
