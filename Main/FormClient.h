// The form's client area at a scale, for every desktop window: where the controls stand when
// the area is smaller than the designed 1032 x 748 (all reduced together, so that the field is
// never cut off), and which picture pixel a point of the reduced picture shows. At the designed
// size or larger everything keeps its designed place and size. Plain arithmetic, no toolkit.
#pragma once

#include <cstdint>

namespace Main {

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

}  // namespace Main
