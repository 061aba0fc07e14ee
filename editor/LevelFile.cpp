// The level file's reader and writer.
#include "editor/LevelFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/Convert.h"
#include "platform/System.h"
#include "platform/TextFile.h"

namespace editor {

namespace {

// Calls visit(field) for every level value of the world, in file order.
template <typename World, typename Visit>
void ForEachField(World& world, Visit visit) {
  visit(world.ShipX);
  visit(world.ShipY);
  visit(world.ShipGun);
  visit(world.ShipLives);
  visit(world.ShipDir);
  visit(world.FinishX);
  visit(world.FinishY);
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    visit(world.UnitX[s]);
    visit(world.UnitY[s]);
    visit(world.UnitGun[s]);
    visit(world.UnitDir[s]);
    visit(world.UnitAlive[s]);
  }
}

}  // namespace

LevelValues LevelOf(const world::World& world) {
  LevelValues values{};
  std::size_t i = 0;
  ForEachField(world, [&](std::int32_t field) { values[i++] = field; });
  return values;
}

void ApplyLevel(world::World& world, const LevelValues& values) {
  std::size_t i = 0;
  ForEachField(world, [&](std::int32_t& field) { field = values[i++]; });
}

LevelValues ParseLevel(const std::vector<std::string>& lines) {
  LevelValues values{};
  for (std::size_t i = 0; i < kLevelLines; ++i) {
    values[i] = platform::StrToInt(i < lines.size() ? lines[i] : std::string());
  }
  return values;
}

std::vector<std::string> LevelText(const LevelValues& values) {
  std::vector<std::string> lines;
  lines.reserve(values.size());
  for (std::int32_t value : values) lines.push_back(platform::IntToStr(value));
  return lines;
}

LevelValues ReadLevel(const std::string& path) { return ParseLevel(platform::ReadLines(path)); }

void WriteLevel(const std::string& path, const world::World& world) {
  WriteLevel(path, world, platform::WriteFaultHook());
}

void WriteLevel(const std::string& path, const world::World& world,
                const platform::WriteFaultHook& fault) {
  platform::WriteLinesAtomic(path, LevelText(LevelOf(world)), fault);
}

std::string SaveTarget(const std::string& chosen) {
  constexpr std::string_view kExtension = ".txt";
  if (chosen.size() >= kExtension.size() &&
      std::equal(kExtension.begin(), kExtension.end(), chosen.end() - kExtension.size(),
                 [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
                 })) {
    return chosen;
  }
  return chosen + std::string(kExtension);
}

std::string LevelsFolder() {
  // Paths are UTF-8 on every system, so they pass through the library as UTF-8 explicitly.
  const std::string current = platform::CurrentFolder();
  const std::filesystem::path levels =
      std::filesystem::path(std::u8string(current.begin(), current.end())) /
      std::u8string(kLevelsFolderName.begin(), kLevelsFolderName.end());
  std::error_code error;
  if (!std::filesystem::is_directory(levels, error)) return current;
  const std::u8string folder = levels.u8string();
  return std::string(folder.begin(), folder.end());
}

}  // namespace editor
