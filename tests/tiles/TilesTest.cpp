// Checks the tile images: the files committed under Images/ are byte for byte what the
// generator draws, and every tile keeps the rules of the game's transparent drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Bmp.h"
#include "tools/tilegen/Tiles.h"

namespace {

using platform::Bitmap;
using platform::kWhite;
using platform::Pixel;

// Checks the generator's tile set against a fixed table of expected paths, the committed files and
// rules about pixels. The set is drawn once and cached, and tests that examine pixels look images
// up in it by path. Small helpers turn a tile, cut it into edges and halves and classify its
// pixels by colour, so that facing, barrels and flame are judged from the image alone. The tests
// share nothing but that cached set, so they can run in any order.
enum class Kind { kGround, kFigure, kMark, kFinish };

struct ExpectedTile {
  const char* path;
  Kind kind;
};

// The paths here must match the generator's exactly, so a tile added there needs a row here; its
// kind picks the transparency rules it is held to.
constexpr ExpectedTile kExpectedTiles[] = {
    {"Images/Ground/mud1.bmp", Kind::kGround},  {"Images/Ground/mud2.bmp", Kind::kGround},
    {"Images/Ground/mud3.bmp", Kind::kGround},  {"Images/Units/ShipR.bmp", Kind::kFigure},
    {"Images/Units/ShipB.bmp", Kind::kFigure},  {"Images/Units/ShipL.bmp", Kind::kFigure},
    {"Images/Units/ShipT.bmp", Kind::kFigure},  {"Images/Units/1GunR.bmp", Kind::kFigure},
    {"Images/Units/1GunB.bmp", Kind::kFigure},  {"Images/Units/1GunL.bmp", Kind::kFigure},
    {"Images/Units/1GunT.bmp", Kind::kFigure},  {"Images/Ground/Danger.bmp", Kind::kMark},
    {"Images/Ground/OwnFire.bmp", Kind::kMark}, {"Images/Ground/Finish.bmp", Kind::kFinish},
};

// Generated on the first call and kept until the program ends, so the returned reference stays
// valid across tests.
const std::vector<tilegen::NamedTile>& Tiles() {
  static const std::vector<tilegen::NamedTile> tiles = tilegen::GenerateTiles();
  return tiles;
}

// The generated tile at path; an empty bitmap (and a failure) when there is none.
Bitmap Tile(const std::string& path) {
  for (const tilegen::NamedTile& tile : Tiles()) {
    if (tile.path == path) return tile.bitmap;
  }
  // ADD_FAILURE marks the test failed but lets it go on; the fatal ASSERT forms cannot be used in
  // a function that returns a value.
  ADD_FAILURE() << "no tile " << path;
  return Bitmap();
}

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8040 reads as 255, 128, 64.
std::int32_t Red(Pixel pixel) { return static_cast<std::int32_t>((pixel >> 16) & 0xFF); }
std::int32_t Green(Pixel pixel) { return static_cast<std::int32_t>((pixel >> 8) & 0xFF); }
std::int32_t Blue(Pixel pixel) { return static_cast<std::int32_t>(pixel & 0xFF); }

bool IsDark(Pixel pixel) { return Red(pixel) < 64 && Green(pixel) < 64 && Blue(pixel) < 64; }
// Green is left free, so red through yellow all count as flame, while white fails on its blue of
// 255.
bool IsFlame(Pixel pixel) { return Red(pixel) > 200 && Blue(pixel) < 100; }

// A quarter turn clockwise, written independently of the generator's own.
Bitmap TurnedClockwise(const Bitmap& source) {
  Bitmap turned(source.Height(), source.Width());
  for (std::int32_t y = 0; y < source.Height(); ++y) {
    for (std::int32_t x = 0; x < source.Width(); ++x) {
      // Row y becomes column height - 1 - y: in a bitmap three rows high, the top-left pixel (0,
      // 0) lands at (2, 0), the top right.
      turned.Set(source.Height() - 1 - y, x, source.At(x, y));
    }
  }
  return turned;
}

enum class Side { kRight, kBottom, kLeft, kTop };

Side Opposite(Side side) {
  switch (side) {
    case Side::kRight:
      return Side::kLeft;
    case Side::kBottom:
      return Side::kTop;
    case Side::kLeft:
      return Side::kRight;
    case Side::kTop:
      return Side::kBottom;
  }
  // Reached only by a value outside the four enumerators; it gives that path a return value too.
  return side;
}

// The outermost column or row of the bitmap on that side, in order along the edge.
std::vector<Pixel> Edge(const Bitmap& bitmap, Side side) {
  std::vector<Pixel> edge;
  // The width bounds both axes, so the bitmap must be square. An empty one gives an empty edge, as
  // the loop never runs.
  const std::int32_t last = bitmap.Width() - 1;
  for (std::int32_t i = 0; i < bitmap.Width(); ++i) {
    switch (side) {
      case Side::kRight:
        edge.push_back(bitmap.At(last, i));
        break;
      case Side::kBottom:
        edge.push_back(bitmap.At(i, last));
        break;
      case Side::kLeft:
        edge.push_back(bitmap.At(0, i));
        break;
      case Side::kTop:
        edge.push_back(bitmap.At(i, 0));
        break;
    }
  }
  return edge;
}

// Barrels crossing an edge: runs of dark pixels along it.
std::int32_t BarrelsAcross(const std::vector<Pixel>& edge) {
  std::int32_t barrels = 0;
  bool inBarrel = false;
  for (Pixel pixel : edge) {
    // Counts only the step into a dark run, so its width does not matter: light, dark, dark,
    // light, dark gives 2. A run that starts at the first pixel counts too.
    if (IsDark(pixel) && !inBarrel) ++barrels;
    inBarrel = IsDark(pixel);
  }
  return barrels;
}

// The pixels of the half of the bitmap on that side.
std::vector<Pixel> Half(const Bitmap& bitmap, Side side) {
  std::vector<Pixel> half;
  const std::int32_t size = bitmap.Width();
  for (std::int32_t y = 0; y < size; ++y) {
    for (std::int32_t x = 0; x < size; ++x) {
      // Doubling the coordinate avoids rounding half the size. Opposite halves never overlap and
      // leave nothing out: with size 5, columns 0 to 2 are left and 3 to 4 are right.
      const bool inside =
          (side == Side::kRight && 2 * x >= size) || (side == Side::kLeft && 2 * x < size) ||
          (side == Side::kBottom && 2 * y >= size) || (side == Side::kTop && 2 * y < size);
      if (inside) half.push_back(bitmap.At(x, y));
    }
  }
  return half;
}

std::vector<std::uint8_t> ReadCommitted(const std::string& path) {
  std::ifstream file(std::string(TOVALEN_SOURCE_DIR) + "/" + path, std::ios::binary);
  // A file that cannot be opened comes back as no bytes, which the calling test reports as
  // missing.
  if (!file) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>());
}

TEST(Tiles, GeneratesEveryTileTheGameLoadsAndNoOther) {
  // A multiset keeps duplicates, so a path generated twice fails here where a plain set would hide
  // it.
  std::multiset<std::string> generated;
  for (const tilegen::NamedTile& tile : Tiles()) generated.insert(tile.path);
  std::multiset<std::string> expected;
  for (const ExpectedTile& tile : kExpectedTiles) expected.insert(tile.path);
  EXPECT_EQ(generated, expected);
}

TEST(Tiles, CommittedFilesAreWhatTheGeneratorDraws) {
  for (const tilegen::NamedTile& tile : Tiles()) {
    SCOPED_TRACE(tile.path);
    const std::vector<std::uint8_t> committed = ReadCommitted(tile.path);
    // Fatal, so that no empty data reaches the decoder; the tiles after a missing one are then not
    // checked in that run.
    ASSERT_FALSE(committed.empty()) << "missing from " << TOVALEN_SOURCE_DIR;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two byte dumps around the hint.
    EXPECT_TRUE(committed == platform::EncodeBmp24(tile.bitmap))
        << "regenerate with: tovalen-tilegen " << TOVALEN_SOURCE_DIR;
    // Reading the file back must also give the same pixels, which checks the decoder against the
    // encoder.
    EXPECT_EQ(platform::DecodeBmp(committed), tile.bitmap);
  }
}

TEST(Tiles, KeepTheTransparencyRulesOfTheirKind) {
  for (const ExpectedTile& expected : kExpectedTiles) {
    SCOPED_TRACE(expected.path);
    const Bitmap tile = Tile(expected.path);
    // The size is settled before the corners are read at fixed coordinates; a wrong size ends the
    // whole test.
    ASSERT_EQ(tile.Width(), tilegen::kTileSize);
    ASSERT_EQ(tile.Height(), tilegen::kTileSize);
    const std::vector<Pixel>& pixels = tile.Pixels();
    const bool anyWhite = std::find(pixels.begin(), pixels.end(), kWhite) != pixels.end();
    const bool anyDrawn =
        std::any_of(pixels.begin(), pixels.end(), [](Pixel pixel) { return pixel != kWhite; });
    const std::int32_t last = tilegen::kTileSize - 1;
    switch (expected.kind) {
      case Kind::kGround:
      case Kind::kFinish:
        EXPECT_FALSE(anyWhite) << "a white pixel would let the cell below show through";
        break;
      case Kind::kFigure:
      case Kind::kMark:
        EXPECT_TRUE(anyDrawn);
        // White corners let the ground show around the drawing, and the check before this loop
        // refuses a tile that is white all over.
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
          EXPECT_EQ(tile.At(x, y), kWhite) << "corner " << x << "," << y;
        }
        break;
    }
  }
}

TEST(Tiles, EachFacingIsTheNextTurnedAQuarterClockwise) {
  for (const std::string stem : {"Ship", "1Gun"}) {
    const std::string facings = "RBLT";
    for (std::size_t i = 0; i < facings.size(); ++i) {
      const std::string from = "Images/Units/" + stem + facings[i] + ".bmp";
      // The modulo closes the circle: after R to B, B to L and L to T, the last step turns T back
      // into R.
      const std::string to = "Images/Units/" + stem + facings[(i + 1) % facings.size()] + ".bmp";
      SCOPED_TRACE(from + " -> " + to);
      EXPECT_EQ(TurnedClockwise(Tile(from)), Tile(to));
    }
  }
}

// What a player reads from a figure: the side its barrels point to, how many there are, and
// for the ship the flame behind it.
TEST(Tiles, FiguresShowTheirFacingAndWhichFigureTheyAre) {
  struct Case {
    const char* path;
    Side facing;
    std::int32_t barrels;
    bool flameBehind;
  };
  const Case cases[] = {
      {"Images/Units/ShipR.bmp", Side::kRight, 1, true},
      {"Images/Units/ShipB.bmp", Side::kBottom, 1, true},
      {"Images/Units/ShipL.bmp", Side::kLeft, 1, true},
      {"Images/Units/ShipT.bmp", Side::kTop, 1, true},
      {"Images/Units/1GunR.bmp", Side::kRight, 2, false},
      {"Images/Units/1GunB.bmp", Side::kBottom, 2, false},
      {"Images/Units/1GunL.bmp", Side::kLeft, 2, false},
      {"Images/Units/1GunT.bmp", Side::kTop, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Bitmap tile = Tile(c.path);
    // A barrel counts only if it reaches the outermost row or column of its side, so one drawn a
    // pixel short fails.
    EXPECT_EQ(BarrelsAcross(Edge(tile, c.facing)), c.barrels);
    EXPECT_EQ(BarrelsAcross(Edge(tile, Opposite(c.facing))), 0);
    const std::vector<Pixel> front = Half(tile, c.facing);
    const std::vector<Pixel> back = Half(tile, Opposite(c.facing));
    EXPECT_FALSE(std::any_of(front.begin(), front.end(), IsFlame));
    // For the guns this expects no flame, so together with the check on the front half they must
    // have none anywhere.
    EXPECT_EQ(std::any_of(back.begin(), back.end(), IsFlame), c.flameBehind);
  }
}

TEST(Tiles, MarksAreGreenForEnemyFireAndBlueForOwnFire) {
  struct Case {
    const char* path;
    bool blue;
  };
  for (const Case& c :
       {Case{"Images/Ground/Danger.bmp", false}, Case{"Images/Ground/OwnFire.bmp", true}}) {
    SCOPED_TRACE(c.path);
    const Bitmap tile = Tile(c.path);
    for (Pixel pixel : tile.Pixels()) {
      if (pixel == kWhite) continue;
      const std::int32_t strongest = c.blue ? Blue(pixel) : Green(pixel);
      const std::int32_t other =
          c.blue ? std::max(Red(pixel), Green(pixel)) : std::max(Red(pixel), Blue(pixel));
      // Strictly greater, so a tie fails: a pixel of red 0, green 200 and blue 200 passes as
      // neither mark.
      EXPECT_GT(strongest, other) << std::hex << pixel;
    }
  }
}

TEST(Tiles, BothMarksShowOnACellUnderBothKindsOfFire) {
  Bitmap cell = Tile("Images/Ground/Danger.bmp");
  // The ship's mark goes on top, and its white pixels leave the guns' mark beneath as it was.
  Tile("Images/Ground/OwnFire.bmp").DrawTransparent(cell, 0, 0);
  int green = 0;
  // Each comparison adds 0 or 1, counting the pixels still greener than blue after the overlay; at
  // least 11 must remain.
  for (Pixel pixel : cell.Pixels()) green += pixel != kWhite && Green(pixel) > Blue(pixel);
  EXPECT_GT(green, 10) << "the ship's mark must not hide the guns' mark";
}

TEST(Tiles, TheThreeMudsDiffer) {
  const Bitmap muds[] = {Tile("Images/Ground/mud1.bmp"), Tile("Images/Ground/mud2.bmp"),
                         Tile("Images/Ground/mud3.bmp")};
  // All three pairs are needed, because the first differing from the second and the second from
  // the third still allows the first and third to be equal.
  EXPECT_NE(muds[0], muds[1]);
  EXPECT_NE(muds[1], muds[2]);
  EXPECT_NE(muds[0], muds[2]);
}

}  // namespace
