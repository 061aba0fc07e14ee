// A 32-bit pixel buffer (0x00RRGGBB) with white as its fixed transparent colour: the game's
// tiles, layers and picture are all Bitmaps, and every copy between them skips white pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using Pixel = std::uint32_t;

inline constexpr Pixel kWhite = 0x00FFFFFF;

class Bitmap {
 public:
  Bitmap() = default;
  // A width x height bitmap, all white (fully transparent). A width or height of zero or less
  // gives an empty 0 x 0 one.
  Bitmap(std::int32_t width, std::int32_t height);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Pixel access; x, y must be inside the bitmap.
  Pixel At(std::int32_t x, std::int32_t y) const { return pixels_[Index(x, y)]; }
  void Set(std::int32_t x, std::int32_t y, Pixel colour) { pixels_[Index(x, y)] = colour; }
  const std::vector<Pixel>& Pixels() const { return pixels_; }
  std::vector<Pixel>& Pixels() { return pixels_; }

  // Resizes to width x height, all white; sizes as for the constructor.
  void Reset(std::int32_t width, std::int32_t height);

  // Copies this bitmap onto target with its top-left corner at (x, y), skipping white pixels.
  // Clipped at every edge of the target; any position, however far outside, is safe.
  // An empty bitmap draws nothing.
  void DrawTransparent(Bitmap& target, std::int64_t x, std::int64_t y) const;

  // A straight line from (x0, y0) to (x1, y1) drawn with a round pen of the given width and
  // colour, clipped to the bitmap: pixel (x, y) is painted when the point (x, y) lies within
  // width / 2 of the segment, edge included. So a width of 1 paints a one-pixel line with both
  // end points, and a pen covering the whole bitmap is as cheap as Fill. A width of zero or
  // less draws as 1. Any coordinates are safe.
  void PenLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
               std::int32_t width, Pixel colour);

  // Fills the whole bitmap with one colour.
  void Fill(Pixel colour);

  // Replaces this bitmap with the one in the BMP file at path. Throws FileOpenError when the
  // file cannot be opened, InvalidBitmapError when it is not a valid bitmap, StreamReadError
  // when it is cut short. A zero-length file gives an empty bitmap without error.
  void LoadFromFile(const std::string& path);

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace platform
