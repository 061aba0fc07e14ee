// The set of search states.
#include "check/StateSet.h"

#include <algorithm>

namespace check {

StateSet::StateSet(std::size_t words) : words_(words), table_(1024, kNoState) {}

StateSet::Found StateSet::Insert(const std::uint64_t* state, std::uint64_t capacity) {
  if ((size_ + 1) * 2 > table_.size()) Grow();
  const std::size_t at = Find(state);
  if (table_[at] != kNoState) return {table_[at], false};
  if (size_ >= capacity) return {kNoState, false};
  table_[at] = static_cast<std::uint32_t>(size_++);
  pool_.insert(pool_.end(), state, state + words_);
  return {table_[at], true};
}

namespace {

std::uint64_t Mix(const std::uint64_t* state, std::size_t words) {
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (std::size_t i = 0; i < words; ++i) {
    h = (h ^ state[i]) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
  }
  // Mixes the high bits into the low ones the table position is taken from.
  h = (h ^ (h >> 30)) * 0x94D049BB133111EBu;
  return h ^ (h >> 31);
}

}  // namespace

std::uint64_t StateSet::Hash(const std::uint64_t* state) const { return Mix(state, words_); }

std::size_t StateSet::Find(const std::uint64_t* state) const {
  const std::size_t mask = table_.size() - 1;
  std::size_t at = Hash(state) & mask;
  while (table_[at] != kNoState && !std::equal(state, state + words_, State(table_[at]))) {
    at = (at + 1) & mask;
  }
  return at;
}

void StateSet::Grow() {
  table_.assign(table_.size() * 2, kNoState);
  for (std::uint32_t i = 0; i < size_; ++i) table_[Find(State(i))] = i;
}

StdStateSet::StdStateSet(std::size_t words)
    : words_(words), numbers_(1024, Hash{this}, Same{this}) {}

StdStateSet::Found StdStateSet::Insert(const std::uint64_t* state, std::uint64_t capacity) {
  // The state goes to the end of the pool as the next number, and leaves it again unless kept.
  pool_.insert(pool_.end(), state, state + words_);
  const auto [at, added] = numbers_.insert(static_cast<std::uint32_t>(size_));
  if (added && size_ < capacity) return {static_cast<std::uint32_t>(size_++), true};
  if (added) numbers_.erase(at);
  pool_.resize(static_cast<std::size_t>(size_) * words_);
  return {added ? kNoState : *at, false};
}

std::size_t StdStateSet::Hash::operator()(std::uint32_t i) const {
  return Mix(set->State(i), set->words_);
}

bool StdStateSet::Same::operator()(std::uint32_t a, std::uint32_t b) const {
  return std::equal(set->State(a), set->State(a) + set->words_, set->State(b));
}

}  // namespace check
