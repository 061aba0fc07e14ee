// A set of search states, numbered in the order added and found through an open-addressing
// hash table; each state is a fixed number of 64-bit words kept in one pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace check {

inline constexpr std::uint32_t kNoState = UINT32_MAX;

class StateSet {
 public:
  explicit StateSet(std::size_t words);

  struct Found {
    std::uint32_t index;  // kNoState: not kept, the set being full
    bool added;
  };

  // Finds the state, adding it unless `capacity` states (below kNoState) are kept already.
  Found Insert(const std::uint64_t* state, std::uint64_t capacity);

  std::uint64_t Size() const { return size_; }
  // Valid until the next Insert.
  const std::uint64_t* State(std::uint32_t i) const {
    return pool_.data() + static_cast<std::size_t>(i) * words_;
  }

 private:
  std::uint64_t Hash(const std::uint64_t* state) const;
  // The table position holding the state, or the empty position where it belongs.
  std::size_t Find(const std::uint64_t* state) const;
  void Grow();

  std::size_t words_;
  std::uint64_t size_ = 0;
  std::vector<std::uint64_t> pool_;
  std::vector<std::uint32_t> table_;
};

// The same set, the plain way: the same pool of states, found through a std::unordered_set of
// their numbers. The benchmark of the search weighs StateSet against it.
class StdStateSet {
 public:
  using Found = StateSet::Found;

  explicit StdStateSet(std::size_t words);

  Found Insert(const std::uint64_t* state, std::uint64_t capacity);

  std::uint64_t Size() const { return size_; }
  const std::uint64_t* State(std::uint32_t i) const {
    return pool_.data() + static_cast<std::size_t>(i) * words_;
  }

 private:
  // The hash and equality of the states numbered, read from the pool.
  struct Hash {
    const StdStateSet* set;
    std::size_t operator()(std::uint32_t i) const;
  };
  struct Same {
    const StdStateSet* set;
    bool operator()(std::uint32_t a, std::uint32_t b) const;
  };

  std::size_t words_;
  std::uint64_t size_ = 0;
  std::vector<std::uint64_t> pool_;
  std::unordered_set<std::uint32_t, Hash, Same> numbers_;
};

}  // namespace check
