// The words of the checker's reports.
#include "check/Text.h"

#include <algorithm>
#include <cctype>

namespace check {

namespace {

// Turns key codes, counts and cells into report text, and reads key sequences back. KeysText and
// ParseKeys both take their names from KeyName, so a sequence of search keys survives being
// written and parsed. Letter case is folded only while parsing, on the typed word and the table's
// name alike.
std::string Lowercase(std::string text) {
  // Without the cast to unsigned char, a negative char would be undefined behaviour in
  // std::tolower.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string KeyName(std::uint16_t key) {
  const auto known = std::find_if(world::kTurnKeys.begin(), world::kTurnKeys.end(),
                                  [key](const world::TurnKey& k) { return k.code == key; });
  if (known == world::kTurnKeys.end()) return std::to_string(key);
  return std::string(known->name);
}

std::string KeysText(const std::vector<std::uint16_t>& keys) {
  std::string text;
  for (std::uint16_t key : keys) {
    if (!text.empty()) text += ' ';
    text += KeyName(key);
  }
  return text;
}

std::string LinkKeysText(const std::vector<std::uint16_t>& keys) {
  std::string text;
  text.reserve(keys.size());
  for (std::uint16_t key : keys) text += world::LetterOfKey(key).value_or('?');
  return text;
}

std::optional<std::vector<std::uint16_t>> ParseKeys(std::string_view text) {
  std::vector<std::uint16_t> keys;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    const std::string word = Lowercase(std::string(text.substr(i, end - i)));
    const auto known = std::find_if(kSearchKeys.begin(), kSearchKeys.end(),
                                    [&](std::uint16_t k) { return Lowercase(KeyName(k)) == word; });
    // One unknown word discards the whole sequence. Text of blanks alone never gets here and
    // yields a present but empty vector, which is not the same as nullopt.
    if (known == kSearchKeys.end()) return std::nullopt;
    keys.push_back(*known);
    i = end;
  }
  return keys;
}

std::string Count(std::int64_t n, const std::string& singular, const std::string& plural) {
  // Only exactly 1 takes the singular; 0 and -1 take the plural.
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string Cell(std::int32_t x, std::int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace check
