// The words of the checker's reports: key names and key sequences, counted nouns and cells.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/Turn.h"

namespace check {

// The keys the search presses, in the order it tries them: the turn's keys that move or turn
// the ship.
inline constexpr auto kSearchKeys = [] {
  std::array<std::uint16_t, std::count_if(world::kTurnKeys.begin(), world::kTurnKeys.end(),
                                          [](const world::TurnKey& key) { return key.movesShip; })>
      keys{};
  std::size_t i = 0;
  for (const world::TurnKey& key : world::kTurnKeys) {
    if (key.movesShip) keys[i++] = key.code;
  }
  return keys;
}();

// A key's name in a sequence, as world::kTurnKeys names it; the virtual-key code in decimal for
// any other key.
std::string KeyName(std::uint16_t key);

// The sequence as names separated by single spaces, e.g. "Up Up Right C V".
std::string KeysText(const std::vector<std::uint16_t>& keys);

// The sequence in a win link's letters, e.g. "UURCV" (world::kTurnKeys); a key without a letter
// is written as '?', which no reader takes.
std::string LinkKeysText(const std::vector<std::uint16_t>& keys);

// Reads a sequence written by KeysText: names separated by spaces or tabs, in any letter case.
// Empty when a word is not the name of one of kSearchKeys.
std::optional<std::vector<std::uint16_t>> ParseKeys(std::string_view text);

// "1 life", "3 lives": the number and the noun that goes with it.
std::string Count(std::int64_t n, const std::string& singular, const std::string& plural);

// "(5, 12)".
std::string Cell(std::int32_t x, std::int32_t y);

}  // namespace check
