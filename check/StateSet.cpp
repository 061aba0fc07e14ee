// The set of search states.
#include "check/StateSet.h"

#include <algorithm>

namespace check {

// Keeps distinct fixed-length word arrays in a pool, with a hash table that holds only their
// numbers. Insert appends the candidate before looking it up, because Hash and Same can reach a
// state only through its number. Between calls the pool holds exactly size_ * words_ words.
StateSet::StateSet(std::size_t words, MemoryCount& memory)
    : words_(words),
      pool_(CountedAllocator<std::uint64_t>(memory)),
      numbers_(1024, Hash{this}, Same{this}, CountedAllocator<std::uint32_t>(memory)) {}

StateSet::Found StateSet::Insert(const std::uint64_t* state, std::uint64_t capacity) {
  // The state goes to the end of the pool as the next number, and leaves it again unless kept.
  pool_.insert(pool_.end(), state, state + words_);
  std::pair<decltype(numbers_)::iterator, bool> inserted;
  try {
    inserted = numbers_.insert(static_cast<std::uint32_t>(size_));
  } catch (const MemoryLimitReached&) {
    pool_.resize(static_cast<std::size_t>(size_) * words_);
    throw;
  }
  const auto [at, added] = inserted;
  if (added && size_ < capacity) return {static_cast<std::uint32_t>(size_++), true};
  // Erasing comes before the resize: the table may hash the number again, which reads the words
  // still at the pool's end.
  if (added) numbers_.erase(at);
  pool_.resize(static_cast<std::size_t>(size_) * words_);
  // The iterator is read only for a duplicate, since the erase has invalidated it otherwise.
  return {added ? kNoState : *at, false};
}

std::size_t StateSet::Hash::operator()(std::uint32_t i) const {
  const std::uint64_t* state = set->State(i);
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (std::size_t w = 0; w < set->words_; ++w) {
    h = (h ^ state[w]) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
  }
  h = (h ^ (h >> 30)) * 0x94D049BB133111EBu;
  return h ^ (h >> 31);
}

bool StateSet::Same::operator()(std::uint32_t a, std::uint32_t b) const {
  return std::equal(set->State(a), set->State(a) + set->words_, set->State(b));
}

}  // namespace check
