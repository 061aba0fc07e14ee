// The level file: 3,757 decimal integers, one per CR LF line, in a fixed order: the ship
// (X, Y, gun, lives, direction), the finish (X, Y), then the five fields of each of the 750
// slots. Levels come from other players, so a file loads whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"
#include "world/World.h"

namespace editor {

inline constexpr std::size_t kLevelLines = 7 + 5 * world::kSlots;  // 3,757

using LevelValues = std::array<std::int32_t, kLevelLines>;

// The level's values of a world, in file order.
LevelValues LevelOf(const world::World& world);

// Stores level values into the world's ship, finish and slots; nothing else changes.
void ApplyLevel(world::World& world, const LevelValues& values);

// Converts a level's lines one at a time as they are read, so that a file is read only as far
// as the level needs: its first 3,757 lines, or up to the first line that is no integer.
class LevelParser {
 public:
  // Converts the next line; false once no more lines are needed. A line cut by the reader, or
  // longer than platform::kLongestLine, is no integer.
  bool Take(std::string_view line, bool cut = false);
  // The values. Throws the conversion error of the first line that is not an integer (missing
  // lines are empty text); a line too long is quoted by its first characters and "…".
  LevelValues Finish() const;

 private:
  LevelValues values_{};
  std::size_t count_ = 0;
  std::optional<std::string> refused_;  // the text the conversion error quotes
};

// Converts the first 3,757 lines (missing lines are empty text); lines beyond are ignored.
// Throws the conversion error of the first line that is not an integer.
LevelValues ParseLevel(const std::vector<std::string>& lines);

// The file's lines for the values, each decimal with a leading "-" when negative.
std::vector<std::string> LevelText(const LevelValues& values);

// Reads and converts a level file, reading no further than the level needs. Throws InOutError
// or ConvertError; changes nothing.
LevelValues ReadLevel(const std::string& path);

// Reads and converts a level held in memory, by the same line rules and bounds as a file:
// only as far as the level needs. Throws ConvertError; changes nothing.
LevelValues ReadLevelBytes(std::string_view bytes);

// The bytes WriteLevel writes for the world: each line of its level followed by CR LF.
std::string LevelFileBytes(const world::World& world);

// Writes the world's level to path atomically; throws InOutError, leaving path as it was.
void WriteLevel(const std::string& path, const world::World& world);
// As above, asking fault before each step of the write, so tests can make any step fail.
void WriteLevel(const std::string& path, const world::World& world,
                const platform::WriteFaultHook& fault);

// The file Save writes for a chosen name: the name with ".txt" appended, unless it already
// ends in ".txt" in any letter case.
std::string SaveTarget(const std::string& chosen);

// The folder of the working directory that holds the shipped levels.
inline constexpr std::string_view kLevelsFolderName = "Levels";

// Where the level dialogs start: the kLevelsFolderName folder of the working directory, or the
// working directory itself when it has none.
std::string LevelsFolder();

}  // namespace editor
