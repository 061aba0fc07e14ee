// The game's one pseudo-random generator.
#include "platform/Random.h"

#include <chrono>

namespace platform {

std::int32_t Random::Next(std::int32_t n) {
  seed_ = seed_ * 134775813u + 1u;
  if (n <= 0) return 0;
  // Widened to 64 bits so the product keeps its high word: a stepped seed of 0x80000000 with n =
  // 10 gives 5.
  return static_cast<std::int32_t>(
      (static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >> 32);
}

std::uint32_t ClockSeed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  // Both halves of the tick count reach the 32-bit seed.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) ^
                                    (static_cast<std::uint64_t>(ticks) >> 32));
}

}  // namespace platform
