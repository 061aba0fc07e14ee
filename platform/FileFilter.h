// A file dialog's filter as the game writes it, "Text File (*.txt)|*.txt", read once into pairs
// that every front end shows in its own way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One choice of a filter: the text shown and the file name patterns it lets through.
struct FilterPair {
  std::string description;
  std::vector<std::string> patterns;  // never empty; "*" lets every file through
  bool operator==(const FilterPair&) const = default;
};

// Splits filter at its bars into description and pattern pairs, and each pattern part at its
// semicolons, every pattern trimmed of spaces and empty ones dropped. A pair whose patterns are
// missing or empty lets every file through ("*"); an empty description with nothing after it
// ends the list, so "" has no pairs.
std::vector<FilterPair> ParseFilter(std::string_view filter);

// The patterns of every pair, in order, without repeats.
std::vector<std::string> AllPatterns(const std::vector<FilterPair>& pairs);

// The patterns joined with separator between them.
std::string JoinPatterns(const std::vector<std::string>& patterns, std::string_view separator);

}  // namespace platform
