// Where the form's controls stand in a client area of a given size: at their designed places
// and sizes when the area is at least the designed 1032 x 748, otherwise all reduced together,
// so that the field is never cut off. Plain arithmetic, the same rule the Qt window follows.
#pragma once

#include <cstdint>

namespace win {

// The scale counts in steps of 1/kFullScale; in whole steps the picture's 800 x 640 stays
// whole pixels (5 x 4 a step), so the picture keeps its aspect exactly.
inline constexpr int kFullScale = 160;
// The smallest scale, a quarter: the client area is never made smaller than the layout at it.
inline constexpr int kSmallestScale = 40;

// The largest scale at which the designed client area fits into width x height, kFullScale
// for an area at least as large as designed, and never below kSmallestScale.
int ScaleToFit(int width, int height);

// A designed length or position at a scale, to the nearest pixel.
int Scaled(int designed, int scale);

// The picture pixel under a point shown at offset `at` from the picture's corner, where the
// picture's `full` pixels are shown across `shown` screen pixels; points before the corner or
// beyond the picture map the same way, to coordinates outside it.
std::int32_t ToPicture(int at, int full, int shown);
// The screen offset from the picture's corner where a picture pixel's corner is shown.
int FromPicture(std::int32_t at, int full, int shown);

}  // namespace win
