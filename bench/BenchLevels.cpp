// The benchmarks' levels and the game set up to play them.
#include "BenchLevels.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "editor/LevelFile.h"
#include "platform/Random.h"

namespace bench {

namespace {

bool ShipCell(std::int32_t x, std::int32_t y) {
  return y == kShipY && (x == kShipLeftX || x == kShipRightX);
}

// The cells the ship's gun (size 5, facing up) reaches from either of its cells.
bool ShipFireCell(std::int32_t x, std::int32_t y) {
  // With kShipY at 16 this covers rows 11 to 15 in columns 19 and 20. A gun there could be
  // destroyed, which would change the number of live guns during a run.
  return (x == kShipLeftX || x == kShipRightX) && y >= kShipY - 5 && y < kShipY;
}

// Whether a gun at (x, y) facing d with a run of size cells fires over a ship cell.
bool FiresOnShip(std::int32_t x, std::int32_t y, std::int32_t d, std::int32_t size) {
  // The direction becomes a step of one cell along a single axis; y grows downward, so Top is -1.
  const std::int32_t dx = d == world::Right ? 1 : d == world::Left ? -1 : 0;
  const std::int32_t dy = d == world::Bottom ? 1 : d == world::Top ? -1 : 0;
  // Counting starts at 1 because the gun's own cell is tested separately by ShipCell. A gun at
  // (17, 16) facing Right with size 2 reaches columns 18 and 19 and hits; with size 1 it stops at
  // 18 and does not.
  for (std::int32_t i = 1; i <= size; ++i) {
    if (ShipCell(x + i * dx, y + i * dy)) return true;
  }
  return false;
}

std::filesystem::path& LevelFolder() {
  static std::filesystem::path folder;
  // The folder is made on the first call, and later calls return the same path.
  if (folder.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tovalen-bench-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in pattern, so the path may be taken from it
    // only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    folder = pattern;
  }
  return folder;
}

}  // namespace

world::World SafeLevel(std::int32_t guns, std::uint32_t seed) {
  platform::Random random(seed);
  world::World level;
  level.ShipX = kShipRightX;
  level.ShipY = kShipY;
  level.ShipDir = world::Top;
  level.ShipGun = 5;
  level.ShipLives = 3;
  level.FinishX = 1;
  level.FinishY = 1;
  // Slots count from 1, and a request above kSlots stops at the last slot.
  for (std::int32_t s = 1; s <= guns && s <= world::kSlots; ++s) {
    std::int32_t x = 0, y = 0, d = 0, size = 0;
    // An unsuitable candidate is dropped whole and all four values are drawn again. The order of
    // the draws is part of the level: changing it gives other levels for the same seed.
    do {
      x = random.Next(world::kColumns) + 1;
      y = random.Next(world::kRows) + 1;
      d = random.Next(4) + 1;
      size = random.Next(6) + 1;
    } while (ShipCell(x, y) || ShipFireCell(x, y) || FiresOnShip(x, y, d, size) ||
             (x == level.FinishX && y == level.FinishY));
    level.UnitX[s] = x;
    level.UnitY[s] = y;
    level.UnitDir[s] = d;
    level.UnitGun[s] = size;
    level.UnitAlive[s] = 1;
  }
  return level;
}

// Files are remembered by gun count, so each is written on its first request only. A std::map
// keeps its elements in place, so a returned reference stays valid when others are added.
const std::string& SafeLevelFile(std::int32_t guns) {
  static std::map<std::int32_t, std::string> files;
  auto found = files.find(guns);
  if (found == files.end()) {
    const std::string path = (LevelFolder() / ("guns-" + std::to_string(guns) + ".txt")).string();
    editor::WriteLevel(path, SafeLevel(guns));
    found = files.emplace(guns, path).first;
  }
  return found->second;
}

void RemoveLevelFiles() {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing, and its result is dropped.
  if (!LevelFolder().empty()) std::filesystem::remove_all(LevelFolder(), ignored);
}

Game::Game(std::int32_t guns, const char* version) {
  // Answers must be queued before the call that asks for them: the version before OnShow, the file
  // before Load1 opens its dialog. The transcript is cleared last, so it holds only what the
  // benchmark does. In the struct, services must stay declared before form, which keeps a
  // reference to it.
  services.QueueAnswer(version);
  form.OnShow();
  services.QueueFile(SafeLevelFile(guns));
  form.OnMenu("Load1");
  services.ClearTranscript();
}

std::int32_t LiveGuns(const world::World& world) {
  std::int32_t live = 0;
  // Only a value of exactly 1 counts as live, and slot 0 is skipped because slots start at 1.
  for (std::int32_t s = 1; s <= world::kSlots; ++s) live += world.UnitAlive[s] == 1 ? 1 : 0;
  return live;
}

}  // namespace bench
