// A set of search states, numbered in the order added: each state is a fixed number of 64-bit
// words kept in one pool, and found through a std::unordered_set of the numbers, hashing and
// comparing the words they stand for. Both count their memory on the search's MemoryCount. A hash
// table written for the states searched at most 1.17 times as fast, since the turns cost far more
// (docs/checker.md has the figures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "check/Memory.h"

namespace check {

inline constexpr std::uint32_t kNoState = UINT32_MAX;

class StateSet {
 public:
  // Throws MemoryLimitReached when the count has no room for an empty set.
  StateSet(std::size_t words, MemoryCount& memory);
  // The set's hash and equality point back at it.
  StateSet(const StateSet&) = delete;
  StateSet& operator=(const StateSet&) = delete;

  struct Found {
    std::uint32_t index;  // kNoState: not kept, the set being full
    bool added;
  };

  // Finds the state, adding it unless `capacity` states (below kNoState) are kept already.
  // Throws MemoryLimitReached, leaving the set as it was, when adding it would pass the count's
  // limit.
  Found Insert(const std::uint64_t* state, std::uint64_t capacity);

  std::uint64_t Size() const { return size_; }
  // Valid until the next Insert.
  const std::uint64_t* State(std::uint32_t i) const {
    return pool_.data() + static_cast<std::size_t>(i) * words_;
  }

 private:
  // The hash and the equality of numbered states, read from the pool.
  struct Hash {
    const StateSet* set;
    std::size_t operator()(std::uint32_t i) const;
  };
  struct Same {
    const StateSet* set;
    bool operator()(std::uint32_t a, std::uint32_t b) const;
  };

  std::size_t words_;
  std::uint64_t size_ = 0;
  std::vector<std::uint64_t, CountedAllocator<std::uint64_t>> pool_;
  std::unordered_set<std::uint32_t, Hash, Same, CountedAllocator<std::uint32_t>> numbers_;
};

}  // namespace check
