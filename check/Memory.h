// The memory a search holds, counted as its containers take and give it back, against a limit:
// every container that grows with the search allocates through a CountedAllocator, so the
// count is what the search really holds, not an estimate from the number of states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace check {

// Thrown by MemoryCount::Take when an allocation would pass the limit; the allocation is not
// made. Caught by the search, which ends there.
struct MemoryLimitReached {};

class MemoryCount {
 public:
  explicit MemoryCount(std::uint64_t limit) : limit_(limit) {}

  // Counts a block of `bytes`, with what the system's allocator adds to it; throws
  // MemoryLimitReached, counting nothing, when the total would pass the limit.
  void Take(std::size_t bytes) {
    if (bytes > limit_) throw MemoryLimitReached{};
    const std::uint64_t block = Block(bytes);
    if (block > limit_ || held_ > limit_ - block) throw MemoryLimitReached{};
    held_ += block;
    if (held_ > peak_) peak_ = held_;
  }
  void Give(std::size_t bytes) { held_ -= Block(bytes); }

  std::uint64_t Held() const { return held_; }
  std::uint64_t Peak() const { return peak_; }
  std::uint64_t Limit() const { return limit_; }

  // A block as malloc lays it out (glibc's and emscripten's, both from the same design): the
  // bytes asked for and a size word before them, rounded up to two size words, and at least four.
  static std::uint64_t Block(std::size_t bytes) {
    constexpr std::uint64_t kWord = sizeof(std::size_t);
    const std::uint64_t rounded = (bytes + kWord + 2 * kWord - 1) / (2 * kWord) * (2 * kWord);
    return rounded < 4 * kWord ? 4 * kWord : rounded;
  }

 private:
  std::uint64_t limit_;
  std::uint64_t held_ = 0;
  std::uint64_t peak_ = 0;
};

// The standard allocator, counting every block on a MemoryCount that outlives the container.
template <typename T>
class CountedAllocator {
 public:
  using value_type = T;

  explicit CountedAllocator(MemoryCount& count) : count_(&count) {}
  template <typename U>
  CountedAllocator(const CountedAllocator<U>& other) : count_(other.count_) {}

  T* allocate(std::size_t n) {
    count_->Take(Bytes(n));
    try {
      return std::allocator<T>().allocate(n);
    } catch (...) {
      count_->Give(Bytes(n));
      throw;
    }
  }
  void deallocate(T* p, std::size_t n) {
    std::allocator<T>().deallocate(p, n);
    count_->Give(Bytes(n));
  }

  template <typename U>
  bool operator==(const CountedAllocator<U>& other) const {
    return count_ == other.count_;
  }

 private:
  template <typename U>
  friend class CountedAllocator;

  // T is as often a pointer (a hash table's buckets) as an element: its size is meant.
  static std::size_t Bytes(std::size_t n) {
    return n * sizeof(T);  // NOLINT(bugprone-sizeof-expression)
  }

  MemoryCount* count_;
};

}  // namespace check
