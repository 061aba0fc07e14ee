// The rule of what a win changes in the player's record.
#include "play/Record.h"

namespace play {

namespace {

void KeepShorter(std::optional<BestWin>& best, const std::vector<std::uint16_t>& keys) {
  if (!best || keys.size() < best->keys.size()) best = BestWin{keys};
}

}  // namespace

RecordEntry AfterWin(const RecordEntry& before, const std::vector<std::uint16_t>& keys,
                     bool helped) {
  RecordEntry after = before;
  KeepShorter(after.best, keys);
  if (!helped) KeepShorter(after.bestUnhelped, keys);
  return after;
}

}  // namespace play
