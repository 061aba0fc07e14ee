// Tests of Bitmap: sizes, transparent copies clipped at every edge, and loading from files with
// the player's error messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Bmp.h"
#include "platform/Error.h"
#include "platform/Random.h"
#include "support/Fifo.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

constexpr Pixel kBackground = 0x000080;

TEST(Bitmap, SizesOfZeroOrLessGiveAnEmptyBitmap) {
  const struct {
    std::int32_t width, height, expectedWidth, expectedHeight;
  } kCases[] = {
      {3, 2, 3, 2}, {1, 1, 1, 1}, {0, 5, 0, 0}, {5, 0, 0, 0}, {-1, 4, 0, 0}, {4, -1, 0, 0},
  };
  for (const auto& c : kCases) {
    const Bitmap bitmap(c.width, c.height);
    EXPECT_EQ(bitmap.Width(), c.expectedWidth);
    EXPECT_EQ(bitmap.Height(), c.expectedHeight);
    EXPECT_EQ(bitmap.Pixels(), std::vector<Pixel>(static_cast<std::size_t>(c.expectedWidth) *
                                                      static_cast<std::size_t>(c.expectedHeight),
                                                  kWhite));
  }
}

TEST(Bitmap, ResetGivesAllWhiteAtTheNewSize) {
  Bitmap bitmap(2, 2);
  bitmap.Fill(kBackground);
  bitmap.Reset(3, 1);
  EXPECT_EQ(bitmap, Bitmap(3, 1));
}

// A 3 x 3 source with a white (transparent) centre and an almost-white pixel that must be drawn.
Bitmap Source() {
  Bitmap source(3, 3);
  Pixel colour = 0x100000;
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) source.Set(x, y, colour += 0x010101);
  }
  source.Set(1, 1, kWhite);
  source.Set(2, 2, 0xFFFFFE);
  return source;
}

Bitmap Target() {
  Bitmap target(5, 4);
  target.Fill(kBackground);
  return target;
}

// What DrawTransparent must produce, pixel by pixel, for positions near the target.
Bitmap ExpectedDraw(const Bitmap& source, Bitmap target, std::int64_t x, std::int64_t y) {
  for (std::int32_t ty = 0; ty < target.Height(); ++ty) {
    for (std::int32_t tx = 0; tx < target.Width(); ++tx) {
      const std::int64_t sx = tx - x;
      const std::int64_t sy = ty - y;
      if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
      const Pixel pixel = source.At(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
      if (pixel != kWhite) target.Set(tx, ty, pixel);
    }
  }
  return target;
}

TEST(DrawTransparent, ClipsAtEveryEdgeAndSkipsWhite) {
  const struct {
    std::int64_t x, y;
  } kPositions[] = {
      {1, 0},   {0, 0},  {2, 1},           // inside
      {-1, 1},  {-2, 0}, {4, 1},  {3, 0},  // cut at the left or right
      {1, -1},  {1, -2}, {1, 2},  {1, 3},  // cut at the top or bottom
      {-2, -2}, {4, -2}, {-2, 3}, {4, 3},  // one corner pixel in view
      {-3, 0},  {5, 0},  {0, -3}, {0, 4},  // just out of view
  };
  const Bitmap source = Source();
  for (const auto& p : kPositions) {
    Bitmap target = Target();
    source.DrawTransparent(target, p.x, p.y);
    EXPECT_EQ(target, ExpectedDraw(source, Target(), p.x, p.y)) << p.x << ", " << p.y;
  }
}

TEST(DrawTransparent, FarOffPositionsDrawNothing) {
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t x, y;
  } kPositions[] = {
      {-kFar, 0},   {kFar, 0}, {0, -kFar}, {0, kFar},    {kMin, kMin},
      {kMax, kMax}, {kMin, 0}, {0, kMax},  {kMax, kMin},
  };
  const Bitmap source = Source();
  for (const auto& p : kPositions) {
    Bitmap target = Target();
    source.DrawTransparent(target, p.x, p.y);
    EXPECT_EQ(target, Target()) << p.x << ", " << p.y;
  }
}

TEST(DrawTransparent, EmptyBitmapsDrawNothing) {
  Bitmap target = Target();
  Bitmap().DrawTransparent(target, 0, 0);
  EXPECT_EQ(target, Target());
  Bitmap empty;
  Source().DrawTransparent(empty, 0, 0);
  EXPECT_EQ(empty, Bitmap());
}

TEST(DrawTransparent, OntoItselfCopiesTheOriginalPixels) {
  Bitmap bitmap = Source();
  const Bitmap original = bitmap;
  bitmap.DrawTransparent(bitmap, 1, 1);
  EXPECT_EQ(bitmap, ExpectedDraw(original, original, 1, 1));
}

TEST(DrawTransparent, RowsOfEveryWidthSkipWhiteInEveryColumn) {
  // Rows are copied several pixels at a time with the rest one by one, so widths around those
  // groups, with white, almost-white and high-byte pixels anywhere, and cut at either side.
  const std::uint32_t seed = 7;
  Random random(seed);
  constexpr Pixel kColours[] = {kWhite, kWhite, 0xFFFFFE, 0xFFFFFFFF, 0x000000, 0x7F7F7F};
  for (std::int32_t width = 1; width <= 13; ++width) {
    Bitmap source(width, 2);
    for (std::int32_t y = 0; y < 2; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        source.Set(x, y, kColours[random.Next(static_cast<std::int32_t>(std::size(kColours)))]);
      }
    }
    for (const std::int64_t x : {std::int64_t{-3}, std::int64_t{0}, std::int64_t{2}}) {
      Bitmap target(12, 3);
      target.Fill(kBackground);
      source.DrawTransparent(target, x, 1);
      Bitmap expected(12, 3);
      expected.Fill(kBackground);
      EXPECT_EQ(target, ExpectedDraw(source, expected, x, 1))
          << "width " << width << " at " << x << ", seed " << seed;
    }
  }
}

TEST(Bitmap, CopiesAreIndependentAndAMovedFromBitmapIsEmpty) {
  Bitmap bitmap(4, 3);
  bitmap.Set(2, 2, 0x445566);
  Bitmap copy = bitmap;
  copy.Set(0, 0, 1);
  EXPECT_EQ(bitmap.At(0, 0), kWhite) << "the original keeps its pixels";
  EXPECT_EQ(copy.At(2, 2), 0x445566u);

  Bitmap moved = std::move(bitmap);
  EXPECT_EQ(moved.At(2, 2), 0x445566u);
  EXPECT_TRUE(bitmap.Empty());  // NOLINT(bugprone-use-after-move): a moved-from bitmap is empty
  EXPECT_EQ(bitmap, Bitmap());
  Bitmap assigned(2, 2);
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Width(), 4);
  EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move)
}

// A bitmap given a recognisable content, to show that a failed load leaves it unchanged.
Bitmap Marked() {
  Bitmap bitmap(2, 1);
  bitmap.Set(1, 0, 0x123456);
  return bitmap;
}

TEST(LoadFromFile, ReadsABitmapFile) {
  const testing_support::TempFolder folder;
  Bitmap saved(3, 2);
  saved.Set(0, 1, 0xABCDEF);
  SaveBmp24(saved, folder / "tile.bmp");
  Bitmap loaded = Marked();
  loaded.LoadFromFile(folder / "tile.bmp");
  EXPECT_EQ(loaded, saved);
}

TEST(LoadFromFile, EachFileReadsWholeWhateverWasReadBefore) {
  // Reads reuse their storage: a small file after a large one must not keep the large one's
  // bytes, and a file larger than any read so far must arrive whole.
  const testing_support::TempFolder folder;
  Bitmap large(300, 200);
  for (std::int32_t x = 0; x < 300; ++x) large.Set(x, 199, static_cast<Pixel>(x));
  Bitmap small(3, 2);
  small.Set(0, 1, 0xABCDEF);
  SaveBmp24(large, folder / "large.bmp");
  SaveBmp24(small, folder / "small.bmp");
  for (const Bitmap* expected : {&small, &large, &small, &large}) {
    Bitmap loaded;
    loaded.LoadFromFile(folder / (expected == &large ? "large.bmp" : "small.bmp"));
    EXPECT_EQ(loaded, *expected) << expected->Width() << " x " << expected->Height();
  }
}

TEST(LoadFromFile, ZeroLengthFileGivesAnEmptyBitmap) {
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "empty.bmp", "");
  Bitmap bitmap = Marked();
  bitmap.LoadFromFile(folder / "empty.bmp");
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap, Bitmap());
}

TEST(LoadFromFile, FailuresShowTheirMessageAndLeaveTheBitmapUnchanged) {
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "text.bmp", "not a picture");
  const std::vector<std::uint8_t> encoded = EncodeBmp24(Marked());
  testing_support::WriteFile(folder / "short.bmp", std::string(encoded.begin(), encoded.end() - 4));
  const testing_support::Fifo fifo(folder / "pipe.bmp");

  const struct {
    std::string path;
    std::string message;
  } kCases[] = {
      {folder / "missing.bmp",
       "Cannot open file \"" + folder / "missing.bmp" + "\". No such file or directory"},
      {folder.Path(), "Cannot open file \"" + folder.Path() + "\". Is a directory"},
      {fifo.Path(), "Cannot open file \"" + fifo.Path() + "\". Not a regular file"},
      {folder / "text.bmp", "Bitmap image is not valid"},
      {folder / "short.bmp", "Stream read error"},
  };
  for (const auto& c : kCases) {
    Bitmap bitmap = Marked();
    try {
      bitmap.LoadFromFile(c.path);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(bitmap, Marked()) << c.path;
  }
}

}  // namespace
}  // namespace platform
