// The level file's reader and writer.
#include "editor/LevelFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/Convert.h"
#include "platform/Error.h"
#include "platform/System.h"
#include "platform/TextFile.h"

namespace editor {

namespace {

// Calls visit(field) for every level value of the world, in file order.
template <typename World, typename Visit>
void ForEachField(World& world, Visit visit) {
  // This order is the file format. LevelOf and ApplyLevel both walk it, so writing and reading
  // cannot drift apart, but swapping two visits would load existing files into the wrong fields.
  visit(world.ShipX);
  visit(world.ShipY);
  visit(world.ShipGun);
  visit(world.ShipLives);
  visit(world.ShipDir);
  visit(world.FinishX);
  visit(world.FinishY);
  // Slots count from 1, and slot s begins at value 7 + 5 * (s - 1): slot 1 fills values 7..11 and
  // slot 750 fills 3752..3756, the last ones.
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
  // The index is not checked, so the number of visits in ForEachField must equal kLevelLines; a
  // new field needs both changed.
  ForEachField(world, [&](std::int32_t field) { values[i++] = field; });
  return values;
}

// Takes a complete set of values, so a conversion error has already been thrown before the world
// is touched. That is what makes a level load whole or not at all.
void ApplyLevel(world::World& world, const LevelValues& values) {
  std::size_t i = 0;
  ForEachField(world, [&](std::int32_t& field) { field = values[i++]; });
}

namespace {

// How much of a line too long to be read its conversion error quotes.
constexpr std::size_t kQuotedStart = 40;

// The first characters of a line too long, and "…": cut before a whole UTF-8 character, never
// inside one.
std::string QuotedStart(std::string_view line) {
  std::size_t size = std::min(line.size(), kQuotedStart);
  // Steps back while the first byte left out continues a character. If a two-byte character fills
  // bytes 39 and 40, the size drops from 40 to 39 and the character is left out whole. A line that
  // fits has no byte at size to test.
  while (size > 0 && size < line.size() &&
         (static_cast<unsigned char>(line[size]) & 0xC0) == 0x80) {
    --size;
  }
  return std::string(line.substr(0, size)) + "\u2026";
}

}  // namespace

bool LevelParser::Take(std::string_view line, bool cut) {
  if (refused_ || count_ == kLevelLines) return false;
  if (cut || line.size() > platform::kLongestLine) {
    // The error is kept, not thrown, so that the reader simply stops; Finish throws it later.
    refused_ = QuotedStart(line);
    return false;
  }
  const std::optional<std::int32_t> value = platform::TryStrToInt(line);
  if (!value) {
    refused_ = std::string(line);
    return false;
  }
  values_[count_++] = *value;
  return count_ < kLevelLines;
}

LevelValues LevelParser::Finish() const {
  // Must come before the count test: a refused line leaves the count short too, and the error
  // would then quote empty text in place of that line.
  if (refused_) throw platform::ConvertError(*refused_);
  if (count_ < kLevelLines) throw platform::ConvertError(std::string());
  return values_;
}

LevelValues ParseLevel(const std::vector<std::string>& lines) {
  LevelParser parser;
  for (const std::string& line : lines) {
    if (!parser.Take(line)) break;
  }
  return parser.Finish();
}

std::vector<std::string> LevelText(const LevelValues& values) {
  std::vector<std::string> lines;
  lines.reserve(values.size());
  for (std::int32_t value : values) lines.push_back(platform::IntToStr(value));
  return lines;
}

LevelValues ReadLevel(const std::string& path) {
  LevelParser parser;
  platform::ReadLines(path, platform::kLongestLine,
                      [&](std::string_view line, bool cut) { return parser.Take(line, cut); });
  return parser.Finish();
}

LevelValues ReadLevelBytes(std::string_view bytes) {
  LevelParser parser;
  platform::LineSplitter splitter(platform::kLongestLine, [&](std::string_view line, bool cut) {
    return parser.Take(line, cut);
  });
  splitter.Feed(bytes);
  splitter.Finish();
  return parser.Finish();
}

std::string LevelFileBytes(const world::World& world) {
  std::string bytes;
  for (const std::string& line : LevelText(LevelOf(world))) {
    bytes += line;
    // LevelText returns lines without their ends, so each gets one here, the last line included.
    bytes += "\r\n";
  }
  return bytes;
}

void WriteLevel(const std::string& path, const world::World& world) {
  WriteLevel(path, world, platform::WriteFaultHook());
}

void WriteLevel(const std::string& path, const world::World& world,
                const platform::WriteFaultHook& fault) {
  platform::WriteLinesAtomic(path, LevelText(LevelOf(world)), fault);
}

std::string SaveTarget(const std::string& chosen) {
  constexpr std::string_view kExtension = ".txt";
  // The length test comes first because stepping back four characters from the end of a shorter
  // name would leave the string. "MAP.TXT" stays as it is, while "map" becomes "map.txt".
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
  std::string current = platform::CurrentFolder();
  const std::filesystem::path levels =
      std::filesystem::path(std::u8string(current.begin(), current.end())) /
      std::u8string(kLevelsFolderName.begin(), kLevelsFolderName.end());
  std::error_code error;
  // The error_code overload reports a missing or unreadable folder as false instead of throwing,
  // so either case falls back to the working directory.
  if (!std::filesystem::is_directory(levels, error)) return current;
  const std::u8string folder = levels.u8string();
  return std::string(folder.begin(), folder.end());
}

}  // namespace editor
