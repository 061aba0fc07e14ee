// The game's one pseudo-random generator: a 32-bit linear congruential generator, so a seed
// rebuilds the same level on every machine and standard library.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  explicit Random(std::uint32_t seed = 0) : seed_(seed) {}

  void Seed(std::uint32_t seed) { seed_ = seed; }
  std::uint32_t SeedValue() const { return seed_; }

  // Steps seed := seed * 134775813 + 1 (mod 2^32), then returns (seed * n) >> 32 in 0..n-1
  // for n >= 1. Returns 0 for n <= 0 (the step is still taken).
  std::int32_t Next(std::int32_t n);

 private:
  std::uint32_t seed_;
};

// A seed taken from the clock, for the program's start-up.
std::uint32_t ClockSeed();

}  // namespace platform
