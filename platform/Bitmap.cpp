// The game's pixel buffer: transparent copies, fills, and loading from BMP files through our
// own decoder.
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Bmp.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

// Storage for LoadFromFile's reads, kept between calls; given back when a large file grew it.
constexpr std::size_t kKeptReadBuffer = std::size_t{1} << 20;

}  // namespace

Bitmap::Bitmap(std::int32_t width, std::int32_t height) { Reset(width, height); }

// The sizes are zeroed along with the pixels because a defaulted move would leave the source with
// its old width and height over an empty vector, so Empty() would be false and Index() would point
// past the end.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {
  other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  // Without this check a self-move would zero the sizes and then clear the pixels.
  if (&other == this) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  other.pixels_.clear();
  return *this;
}

void Bitmap::Reset(std::int32_t width, std::int32_t height) {
  // One bad side empties both, so (5, -1) becomes 0 x 0 and no negative value reaches the size_t
  // casts below.
  if (width <= 0 || height <= 0) {
    width = 0;
    height = 0;
  }
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite);
  width_ = width;
  height_ = height;
}

void Bitmap::Fill(Pixel colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  if (const int error = ReadFileBytes(path, bytes)) throw FileOpenError(path, std::strerror(error));
}

void Bitmap::DrawTransparent(Bitmap& target, std::int64_t x, std::int64_t y) const {
  if (Empty() || target.Empty()) return;
  // DrawTransparentRow needs ranges that do not overlap, so a self-draw reads from a copy; the
  // copy is a different object, so this recurses only once.
  if (&target == this) {
    const Bitmap copy = *this;
    copy.DrawTransparent(target, x, y);
    return;
  }
  // Past these checks x and y lie within (-width, target width) and (-height, target height),
  // so the arithmetic below stays small.
  if (x >= target.width_ || x <= -static_cast<std::int64_t>(width_)) return;
  if (y >= target.height_ || y <= -static_cast<std::int64_t>(height_)) return;

  // Source columns left to right - 1 are the visible ones. A 10-wide bitmap at x = -3 on an 8-wide
  // target gives left 3, right min(10, 11) = 10, targetX 0 and 7 columns.
  const auto left = static_cast<std::int32_t>(std::max<std::int64_t>(0, -x));
  const auto top = static_cast<std::int32_t>(std::max<std::int64_t>(0, -y));
  const auto right = static_cast<std::int32_t>(
      std::min<std::int64_t>(width_, static_cast<std::int64_t>(target.width_) - x));
  const auto bottom = static_cast<std::int32_t>(
      std::min<std::int64_t>(height_, static_cast<std::int64_t>(target.height_) - y));
  const auto targetX = static_cast<std::int32_t>(x + left);
  const auto targetY = static_cast<std::int32_t>(y + top);
  const auto columns = static_cast<std::size_t>(right - left);

  for (std::int32_t row = top; row < bottom; ++row) {
    const Pixel* from = pixels_.data() + Index(left, row);
    Pixel* to = target.pixels_.data() + target.Index(targetX, targetY + (row - top));
    DrawTransparentRow(from, to, columns);
  }
}

void Bitmap::LoadFromFile(const std::string& path) {
  thread_local std::vector<std::uint8_t> bytes;
  // The destructor also runs when reading or decoding throws. Swapping with an empty vector
  // releases the storage, which clear() would keep.
  struct GiveBackLarge {
    ~GiveBackLarge() {
      if (bytes.capacity() > kKeptReadBuffer) std::vector<std::uint8_t>().swap(bytes);
    }
  } giveBack;
  // Decoding finishes before the assignment, so a load that throws leaves this bitmap as it was.
  ReadWholeFile(path, bytes);
  *this = DecodeBmp(bytes);
}

}  // namespace platform
