// The file dialogs' filter.
#include "platform/FileFilter.h"

#include <algorithm>

namespace platform {

namespace {

// Gives one part more than there are separators, empty ones included, so an empty text yields a
// single empty part. The parts are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Parts are taken in twos, a label and then its patterns: "Levels|*.txt; *.lvl|" splits into three
// parts and gives one pair, "Levels" with "*.txt" and "*.lvl".
std::vector<FilterPair> ParseFilter(std::string_view filter) {
  const std::vector<std::string_view> parts = Split(filter, '|');
  std::vector<FilterPair> pairs;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const bool hasPatterns = i + 1 < parts.size();
    // An empty part left over at the end comes from a closing "|" or an empty filter and makes no
    // pair.
    if (parts[i].empty() && !hasPatterns) break;
    FilterPair pair{std::string(parts[i]), {}};
    if (hasPatterns) {
      for (std::string_view pattern : Split(parts[i + 1], ';')) {
        if (!Trimmed(pattern).empty()) pair.patterns.emplace_back(Trimmed(pattern));
      }
    }
    // A label with no patterns, or only blank ones, matches every file, so no pair leaves here
    // with an empty list.
    if (pair.patterns.empty()) pair.patterns.emplace_back("*");
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

std::vector<std::string> AllPatterns(const std::vector<FilterPair>& pairs) {
  std::vector<std::string> all;
  for (const FilterPair& pair : pairs) {
    for (const std::string& pattern : pair.patterns) {
      // Patterns keep the order of their first appearance; the comparison is exact, so "*.TXT" and
      // "*.txt" both stay.
      if (std::find(all.begin(), all.end(), pattern) == all.end()) all.push_back(pattern);
    }
  }
  return all;
}

std::string JoinPatterns(const std::vector<std::string>& patterns, std::string_view separator) {
  std::string joined;
  for (const std::string& pattern : patterns) {
    if (!joined.empty()) joined += separator;
    joined += pattern;
  }
  return joined;
}

}  // namespace platform
