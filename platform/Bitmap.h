// A 32-bit pixel buffer (0x00RRGGBB) with white as its fixed transparent colour: the game's
// tiles, layers and picture are all Bitmaps, and every copy between them skips white pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

using Pixel = std::uint32_t;

inline constexpr Pixel kWhite = 0x00FFFFFF;

// A rectangle of a bitmap's pixels: left <= x < right, top <= y < bottom; empty when
// right <= left or bottom <= top.
struct PixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

class Bitmap {
 public:
  Bitmap() = default;
  // A width x height bitmap, all white (fully transparent). A width or height of zero or less
  // gives an empty 0 x 0 one.
  Bitmap(std::int32_t width, std::int32_t height);

  // A moved-from bitmap is left empty.
  Bitmap(const Bitmap& other) = default;
  Bitmap& operator=(const Bitmap& other) = default;
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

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

  // Fills the whole bitmap with one colour.
  void Fill(Pixel colour);

  // Replaces this bitmap with the one in the BMP file at path. Throws FileOpenError when the
  // file cannot be opened, InvalidBitmapError when it is not a valid bitmap, StreamReadError
  // when it is cut short. A zero-length file gives an empty bitmap without error.
  void LoadFromFile(const std::string& path);

  // Equal when size and pixels are.
  friend bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
  }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<Pixel> pixels_;
};

// Copies count pixels from `from` to `to`, skipping white ones; the ranges must not overlap.
// The inner loop of every transparent copy: four pixels at a time, a select rather than a branch
// so that it stays in vector registers (SSE2 on x86-64, NEON on ARM, plain code elsewhere).
inline void DrawTransparentRow(const Pixel* from, Pixel* to, std::size_t count) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(Pixel);
  const Lanes white = {kWhite, kWhite, kWhite, kWhite};
  const std::size_t whole = count - count % kLanes;
  for (std::size_t i = 0; i < whole; i += kLanes) {
    Lanes source;
    Lanes target;
    std::memcpy(&source, from + i, sizeof source);
    std::memcpy(&target, to + i, sizeof target);
    const auto keep = reinterpret_cast<Lanes>(source == white);
    target = (target & keep) | (source & ~keep);
    std::memcpy(to + i, &target, sizeof target);
  }
  for (std::size_t i = whole; i < count; ++i) {
    if (from[i] != kWhite) to[i] = from[i];
  }
}

// ReadFileBytes (platform/WholeFile.h) with the bitmap loader's error: throws FileOpenError,
// with path in the message, when the file cannot be opened or read, exactly as LoadFromFile
// does.
void ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace platform
