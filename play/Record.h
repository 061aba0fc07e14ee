// The player's record of a level: won, the fewest keys and that win's keys, both over every win
// and over the wins no hint helped. The rule of what a win changes lives here; the front end
// only keeps the entries (the page in IndexedDB, a desktop in a file in the player's data
// folder, written atomically).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace play {

struct BestWin {
  std::vector<std::uint16_t> keys;
  friend bool operator==(const BestWin&, const BestWin&) = default;
};

struct RecordEntry {
  std::optional<BestWin> best;          // the fewest keys of any win
  std::optional<BestWin> bestUnhelped;  // the fewest keys of a win no hint helped
  bool Won() const { return best.has_value(); }
  friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

// The entry after a win of keys; helped when a hint was taken during the try. A win keeps the
// earlier of two wins of the same length.
RecordEntry AfterWin(const RecordEntry& before, const std::vector<std::uint16_t>& keys,
                     bool helped);

// The front end's storage of entries, keyed by the level's bytes as opened. Both calls may
// finish later: Load's answer comes by Session::RecordLoaded.
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // Asks for the entry of the level; the answer (an empty entry for none) comes by
  // Session::RecordLoaded with the same bytes, never from inside Load.
  virtual void Load(const std::vector<std::uint8_t>& level) = 0;
  // Keeps the entry of the level, replacing the one kept.
  virtual void Keep(const std::vector<std::uint8_t>& level, const RecordEntry& entry) = 0;
};

}  // namespace play
