// The form's client area at a scale.
#include "Main/FormClient.h"

#include <algorithm>

#include "Main/Form.h"

namespace Main {

namespace {

// Floor division, also for a negative numerator.
std::int64_t FloorDivide(std::int64_t numerator, std::int64_t denominator) {
  // C++ division rounds toward zero, so an inexact negative quotient comes out one too high. For
  // -1 / 2 it is 0, and 0 * 2 > -1 lowers it to -1. The test holds for a positive denominator
  // only, which both callers check first.
  const std::int64_t quotient = numerator / denominator;
  return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// The callers multiply in 64 bits, and the quotient can still be outside 32 bits; it then stops at
// the nearest limit instead of wrapping.
std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// Each side gives its own scale, rounded down so the area still fits, and the smaller one wins.
// For 516 x 748 the width gives 516 * 160 / 1032 = 80 and the height 160, so the result is 80. A
// negative side counts as 0 and ends at kSmallestScale.
int ScaleToFit(int width, int height) {
  const int across = std::max(width, 0) * kFullScale / kFormWidth;
  const int down = std::max(height, 0) * kFullScale / kFormHeight;
  return std::clamp(std::min(across, down), kSmallestScale, kFullScale);
}

// Half a step is added before dividing, so halves round up: 10 at scale 40 is (400 + 80) / 160 =
// 3.
int Scaled(int designed, int scale) { return (designed * scale + kFullScale / 2) / kFullScale; }

std::int32_t ToPicture(int at, int full, int shown) {
  // With nothing shown there is no ratio to divide by, so the offset comes back unchanged.
  if (shown <= 0) return at;
  return Clamped(FloorDivide(static_cast<std::int64_t>(at) * full, shown));
}

int FromPicture(std::int32_t at, int full, int shown) {
  if (full <= 0) return at;
  return Clamped(FloorDivide(static_cast<std::int64_t>(at) * shown, full));
}

}  // namespace Main
