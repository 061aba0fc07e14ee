// Fuzz target for the BMP decoder behind every tile the game loads: any bytes either decode
// to a bitmap within the decoder's limits or are refused with the player's bitmap errors, and
// whatever decodes can be drawn anywhere on the 800 x 640 picture.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Bmp.h"
#include "platform/Error.h"

namespace {

constexpr std::int32_t kPictureWidth = 800;
constexpr std::int32_t kPictureHeight = 640;
constexpr platform::Pixel kBackground = 0x00123456;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_bmp: %s\n", what);
  std::abort();
}

// The decoder's promises about a bitmap it returned.
void CheckDecoded(const platform::Bitmap& bitmap) {
  if (bitmap.Empty()) {
    if (bitmap.Width() != 0 || bitmap.Height() != 0 || !bitmap.Pixels().empty()) {
      Fail("an empty bitmap has a size");
    }
    return;
  }
  if (bitmap.Width() > 16384 || bitmap.Height() > 16384) Fail("a side over 16384 pixels");
  const auto pixels = static_cast<std::uint64_t>(bitmap.Width()) * bitmap.Height();
  if (pixels > (std::uint64_t{1} << 26) || bitmap.Pixels().size() != pixels) {
    Fail("pixel count does not match the size");
  }
  for (platform::Pixel pixel : bitmap.Pixels()) {
    if (pixel > 0x00FFFFFF) Fail("a pixel with bits above 0x00RRGGBB");
  }
}

// Draws bitmap onto a filled picture at (x, y) and checks every pixel of the picture: inside
// the bitmap's rectangle its non-white pixels, everywhere else the background untouched.
void CheckDraw(const platform::Bitmap& bitmap, std::int64_t x, std::int64_t y) {
  // One picture for every run: a fresh 800 x 640 allocation each time costs more than the rest.
  static platform::Bitmap picture(kPictureWidth, kPictureHeight);
  picture.Fill(kBackground);
  bitmap.DrawTransparent(picture, x, y);

  const auto sameAsBackground = [](const platform::Pixel* from, std::int64_t count) {
    return std::all_of(from, from + std::max<std::int64_t>(count, 0),
                       [](platform::Pixel pixel) { return pixel == kBackground; });
  };
  const std::int64_t width = bitmap.Width();
  const std::int64_t height = bitmap.Height();
  // Off the picture, however far, nothing may change; on it, the arithmetic below is small.
  if (x <= -width || x >= kPictureWidth || y <= -height || y >= kPictureHeight) {
    if (!sameAsBackground(picture.Pixels().data(), std::int64_t{kPictureWidth} * kPictureHeight)) {
      Fail("DrawTransparent painted from off the picture");
    }
    return;
  }
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right = std::min<std::int64_t>(x + width, kPictureWidth);
  for (std::int32_t row = 0; row < kPictureHeight; ++row) {
    const platform::Pixel* line = picture.Pixels().data() + std::size_t{kPictureWidth} * row;
    const std::int64_t sourceRow = row - y;
    if (sourceRow < 0 || sourceRow >= height) {
      if (!sameAsBackground(line, kPictureWidth)) Fail("DrawTransparent painted outside");
      continue;
    }
    if (!sameAsBackground(line, left) || !sameAsBackground(line + right, kPictureWidth - right)) {
      Fail("DrawTransparent painted beside the bitmap");
    }
    for (std::int64_t column = left; column < right; ++column) {
      const platform::Pixel source =
          bitmap.At(static_cast<std::int32_t>(column - x), static_cast<std::int32_t>(sourceRow));
      const platform::Pixel expected = source == platform::kWhite ? kBackground : source;
      if (line[column] != expected) Fail("DrawTransparent painted the wrong pixel");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  platform::Bitmap bitmap;
  try {
    bitmap = platform::DecodeBmp(bytes);
  } catch (const platform::InvalidBitmapError&) {
    return 0;
  } catch (const platform::StreamReadError&) {
    // Cut short is only ever said of a file that starts like a bitmap.
    if (size < 2 || data[0] != 'B' || data[1] != 'M') Fail("stream read error without \"BM\"");
    return 0;
  }
  if (size == 0 && !bitmap.Empty()) Fail("zero bytes decoded to a picture");
  CheckDecoded(bitmap);

  // What decodes must survive our own encoder and decoder unchanged.
  if (platform::DecodeBmp(platform::EncodeBmp24(bitmap)) != bitmap) Fail("24-bit round trip");

  const std::int64_t w = bitmap.Width();
  const std::int64_t h = bitmap.Height();
  const std::int64_t positions[][2] = {
      {0, 0},
      {-w + 1, -h + 1},
      {kPictureWidth - 1, kPictureHeight - 1},
      {-7, 13},
      {kPictureWidth / 2 - w / 2, -h / 2},
      {INT64_MIN, INT64_MAX},
      {INT32_MIN, INT32_MAX},
  };
  for (const auto& position : positions) CheckDraw(bitmap, position[0], position[1]);
  return 0;
}
