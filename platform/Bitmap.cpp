// The game's pixel buffer: transparent copies, round-pen lines, fills, and loading from BMP
// files through our own decoder.
#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/Bmp.h"
#include "platform/Error.h"
#include "platform/System.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

// A closed interval of real x positions; empty when low > high.
struct Span {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();

  bool IsEmpty() const { return !(low <= high); }
  void Join(const Span& other) {
    if (other.IsEmpty()) return;
    low = std::min(low, other.low);
    high = std::max(high, other.high);
  }
  void Intersect(const Span& other) {
    low = std::max(low, other.low);
    high = std::min(high, other.high);
  }
};

// Pixels exactly on the pen's edge are painted; the tolerance keeps rounding in the span
// arithmetic from dropping them.
constexpr double kEdgeTolerance = 1e-9;

// The values of u with lowest <= slope * u + offset <= highest.
Span SolveLinear(double slope, double offset, double lowest, double highest) {
  if (slope == 0) {
    if (offset < lowest || offset > highest) return {};
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  }
  const double a = (lowest - offset) / slope;
  const double b = (highest - offset) / slope;
  return {std::min(a, b), std::max(a, b)};
}

// The x positions on the horizontal line at height y within radius of the point (cx, cy).
Span DiskSpan(double cx, double cy, double radius, double y) {
  const double dy = y - cy;
  const double rest = radius * radius - dy * dy;
  if (rest < 0) return {};
  const double half = std::sqrt(rest);
  return {cx - half - kEdgeTolerance, cx + half + kEdgeTolerance};
}

// Squared distance from (px, py) to the segment from (x0, y0) to (x1, y1).
double SegmentDistanceSquared(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double lengthSquared = dx * dx + dy * dy;
  double t = 0;
  if (lengthSquared > 0)
    t = std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.0, 1.0);
  const double ex = px - (x0 + t * dx);
  const double ey = py - (y0 + t * dy);
  return ex * ex + ey * ey;
}

// The first and last whole number inside span, clipped to 0..limit-1; false when none is.
bool ClipToPixels(const Span& span, std::int32_t limit, std::int32_t& first, std::int32_t& last) {
  if (span.IsEmpty()) return false;
  const double low = std::ceil(std::max(span.low, -1.0));
  const double high = std::floor(std::min(span.high, static_cast<double>(limit)));
  if (low > high) return false;
  first = std::max<std::int32_t>(static_cast<std::int32_t>(low), 0);
  last = std::min<std::int32_t>(static_cast<std::int32_t>(high), limit - 1);
  return first <= last;
}

// Storage for LoadFromFile's reads, kept between calls; given back when a large file grew it.
constexpr std::size_t kKeptReadBuffer = std::size_t{1} << 20;

}  // namespace

Bitmap::Bitmap(std::int32_t width, std::int32_t height) { Reset(width, height); }

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {
  other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (&other == this) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  other.pixels_.clear();
  return *this;
}

void Bitmap::Reset(std::int32_t width, std::int32_t height) {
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
  if (const int error = ReadFileBytes(path, bytes)) {
    throw FileOpenError(SystemPath(path), SystemErrorReason(error));
  }
}

void Bitmap::DrawTransparent(Bitmap& target, std::int64_t x, std::int64_t y) const {
  if (Empty() || target.Empty()) return;
  if (&target == this) {
    const Bitmap copy = *this;
    copy.DrawTransparent(target, x, y);
    return;
  }
  // Past these checks x and y lie within (-width, target width) and (-height, target height),
  // so the arithmetic below stays small.
  if (x >= target.width_ || x <= -static_cast<std::int64_t>(width_)) return;
  if (y >= target.height_ || y <= -static_cast<std::int64_t>(height_)) return;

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

void Bitmap::PenLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                     std::int32_t width, Pixel colour) {
  if (Empty()) return;
  const double radius = width <= 0 ? 0.5 : static_cast<double>(width) / 2.0;
  const double ax = static_cast<double>(x0);
  const double ay = static_cast<double>(y0);
  const double bx = static_cast<double>(x1);
  const double by = static_cast<double>(y1);

  // The painted area is convex, so when it holds the four corner pixels it holds them all.
  const double lastX = width_ - 1;
  const double lastY = height_ - 1;
  const double reach = (radius + kEdgeTolerance) * (radius + kEdgeTolerance);
  if (SegmentDistanceSquared(0, 0, ax, ay, bx, by) <= reach &&
      SegmentDistanceSquared(lastX, 0, ax, ay, bx, by) <= reach &&
      SegmentDistanceSquared(0, lastY, ax, ay, bx, by) <= reach &&
      SegmentDistanceSquared(lastX, lastY, ax, ay, bx, by) <= reach) {
    Fill(colour);
    return;
  }

  std::int32_t firstRow = 0;
  std::int32_t lastRow = 0;
  const Span rows{std::min(ay, by) - radius - kEdgeTolerance,
                  std::max(ay, by) + radius + kEdgeTolerance};
  if (!ClipToPixels(rows, height_, firstRow, lastRow)) return;

  const double dx = bx - ax;
  const double dy = by - ay;
  const double lengthSquared = dx * dx + dy * dy;
  // Distance from the segment's line times its length, computed so that it is exact whenever
  // the true value is a whole number.
  const double crossLimit = std::sqrt(radius * radius * lengthSquared) + kEdgeTolerance;

  for (std::int32_t row = firstRow; row <= lastRow; ++row) {
    const double y = row;
    // The round ends of the pen.
    Span span = DiskSpan(ax, ay, radius, y);
    span.Join(DiskSpan(bx, by, radius, y));
    // The band along the segment, in u = x - x0: the projection onto the segment lies within
    // it and the distance from its line is at most the radius.
    if (lengthSquared > 0) {
      const double ey = y - ay;
      Span band = SolveLinear(dx, ey * dy, -kEdgeTolerance, lengthSquared + kEdgeTolerance);
      band.Intersect(SolveLinear(-dy, dx * ey, -crossLimit, crossLimit));
      if (!band.IsEmpty()) span.Join({band.low + ax, band.high + ax});
    }
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!ClipToPixels(span, width_, first, last)) continue;
    Pixel* line = pixels_.data() + Index(0, row);
    std::fill(line + first, line + last + 1, colour);
  }
}

void Bitmap::LoadFromFile(const std::string& path) {
  thread_local std::vector<std::uint8_t> bytes;
  struct GiveBackLarge {
    ~GiveBackLarge() {
      if (bytes.capacity() > kKeptReadBuffer) std::vector<std::uint8_t>().swap(bytes);
    }
  } giveBack;
  ReadWholeFile(path, bytes);
  *this = DecodeBmp(bytes);
}

}  // namespace platform
