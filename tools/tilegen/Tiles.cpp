// Draws the game's tiles pixel by pixel with integer geometry and our own hash noise, so the
// generated files are identical wherever the generator runs.
#include "tools/tilegen/Tiles.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tilegen {
namespace {

using platform::Bitmap;
using platform::Pixel;

constexpr std::int32_t kLast = kTileSize - 1;

// Clamped to 0..254 per channel so that no drawn colour can turn out to be the transparent white.
Pixel Rgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
  auto channel = [](std::int32_t value) {
    return static_cast<Pixel>(std::clamp<std::int32_t>(value, 0, 254));
  };
  return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

Pixel Shade(Pixel colour, std::int32_t delta) {
  return Rgb(static_cast<std::int32_t>((colour >> 16) & 0xFF) + delta,
             static_cast<std::int32_t>((colour >> 8) & 0xFF) + delta,
             static_cast<std::int32_t>(colour & 0xFF) + delta);
}

// A well-mixed 32-bit hash of a cell and a seed: the only source of noise in the tiles.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x9E3779B1u) ^
                    (static_cast<std::uint32_t>(y) * 0x85EBCA77u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// A value in -amplitude..amplitude from the hash.
std::int32_t Noise(std::int32_t x, std::int32_t y, std::uint32_t seed, std::int32_t amplitude) {
  return static_cast<std::int32_t>(Hash(x, y, seed) %
                                   static_cast<std::uint32_t>(2 * amplitude + 1)) -
         amplitude;
}

// Squared distance, in half pixels, from the centre of pixel (x, y) to the point (u, v) given in
// half pixels: pixel x spans half-pixel coordinates 2x..2x+2, its centre is 2x+1.
std::int32_t DistanceSquared(std::int32_t x, std::int32_t y, std::int32_t u, std::int32_t v) {
  const std::int32_t du = 2 * x + 1 - u;
  const std::int32_t dv = 2 * y + 1 - v;
  return du * du + dv * dv;
}

void FillRect(Bitmap& bitmap, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom, Pixel colour) {
  for (std::int32_t y = top; y <= bottom; ++y) {
    for (std::int32_t x = left; x <= right; ++x) bitmap.Set(x, y, colour);
  }
}

// The bitmap turned a quarter turn clockwise: what faced right faces down.
Bitmap RotateClockwise(const Bitmap& source) {
  Bitmap turned(kTileSize, kTileSize);
  for (std::int32_t y = 0; y < kTileSize; ++y) {
    for (std::int32_t x = 0; x < kTileSize; ++x) turned.Set(x, y, source.At(y, kLast - x));
  }
  return turned;
}

// Ground: calm brown mud whose grain stays well below the contrast of the figures on top.
// Every pattern wraps at the tile's edges, so a field of equal tiles shows no seams.
enum class MudGrain { kFine, kPebbles, kStreaks };

Bitmap Mud(Pixel base, MudGrain grain, std::uint32_t seed) {
  Bitmap mud(kTileSize, kTileSize);
  for (std::int32_t y = 0; y < kTileSize; ++y) {
    for (std::int32_t x = 0; x < kTileSize; ++x) {
      std::int32_t delta = 0;
      switch (grain) {
        case MudGrain::kFine:
          delta = Noise(x, y, seed, 7);
          break;
        case MudGrain::kPebbles:
          delta = Noise(x, y, seed, 4);
          break;
        case MudGrain::kStreaks: {
          // Soft furrows: a smoothed per-row offset plus a little grain.
          auto row = [&](std::int32_t r) {
            return Noise(0, (r + kTileSize) % kTileSize, seed, 12);
          };
          delta = (row(y - 1) + 2 * row(y) + row(y + 1)) / 4 + Noise(x, y, seed + 1, 3);
          break;
        }
      }
      mud.Set(x, y, Shade(base, delta));
    }
  }
  if (grain == MudGrain::kPebbles) {
    // A few small clods and stones, wrapped at the edges.
    struct Clod {
      std::int32_t x, y, delta;
    };
    constexpr std::array<Clod, 7> kClods = {{{3, 2, -18},
                                             {14, 5, -16},
                                             {8, 11, 16},
                                             {17, 14, -18},
                                             {2, 16, 14},
                                             {11, 18, -14},
                                             {19, 9, 12}}};
    for (const Clod& clod : kClods) {
      for (const auto& [dx, dy] :
           std::array<std::pair<std::int32_t, std::int32_t>, 3>{{{0, 0}, {1, 0}, {0, 1}}}) {
        const std::int32_t x = (clod.x + dx) % kTileSize;
        const std::int32_t y = (clod.y + dy) % kTileSize;
        mud.Set(x, y, Shade(base, clod.delta + Noise(x, y, seed + 2, 3)));
      }
    }
  }
  return mud;
}

// The ship facing right: a round grey hull with a lit dome in the middle, one black barrel
// reaching the right edge and an orange flame with a yellow core leaving it on the left.
Bitmap ShipFacingRight() {
  Bitmap ship(kTileSize, kTileSize);
  const Pixel flameOuter = Rgb(250, 120, 0);
  const Pixel flameInner = Rgb(254, 226, 40);
  // Flame rows per column x = 0..3, as half-heights around the middle line between rows 9, 10.
  constexpr std::array<std::int32_t, 4> kOuterHalf = {1, 2, 3, 3};
  constexpr std::array<std::int32_t, 4> kInnerHalf = {0, 1, 1, 2};
  for (std::int32_t x = 0; x < 4; ++x) {
    const std::size_t column = static_cast<std::size_t>(x);
    for (std::int32_t y = 10 - kOuterHalf[column]; y < 10 + kOuterHalf[column]; ++y) {
      ship.Set(x, y, flameOuter);
    }
    for (std::int32_t y = 10 - kInnerHalf[column]; y < 10 + kInnerHalf[column]; ++y) {
      ship.Set(x, y, flameInner);
    }
  }
  // The hull's centre is the corner shared by pixels (9, 9) and (10, 10), half-pixel (20, 20), so
  // the hull is symmetric about the line between rows 9 and 10: the axis of barrel and flame.
  constexpr std::int32_t kCentreU = 20;
  constexpr std::int32_t kCentreV = 20;
  for (std::int32_t y = 0; y < kTileSize; ++y) {
    for (std::int32_t x = 0; x < kTileSize; ++x) {
      const std::int32_t d2 = DistanceSquared(x, y, kCentreU, kCentreV);
      if (d2 > 12 * 12) continue;
      // Light from the upper left, in half pixels along the diagonal.
      const std::int32_t light = (kCentreU - (2 * x + 1)) + (kCentreV - (2 * y + 1));
      Pixel colour;
      if (d2 > 10 * 10) {
        colour = Rgb(62, 64, 70);
      } else if (d2 > 7 * 7) {
        colour = Shade(Rgb(146, 148, 154), light * 2);
      } else if (d2 > 6 * 6) {
        colour = Rgb(96, 98, 104);
      } else {
        colour = Shade(Rgb(196, 198, 204), light * 3);
      }
      ship.Set(x, y, colour);
    }
  }
  // A glint on the dome, towards the light.
  ship.Set(9, 8, Rgb(240, 242, 246));
  FillRect(ship, 15, 9, kLast, 10, Rgb(16, 16, 16));
  return ship;
}

// The gun facing right: a black block with a grey edge and rivets, and two parallel black
// barrels reaching the right edge.
Bitmap GunFacingRight() {
  Bitmap gun(kTileSize, kTileSize);
  const Pixel black = Rgb(18, 18, 18);
  const Pixel edge = Rgb(92, 92, 96);
  FillRect(gun, 2, 4, 13, 15, edge);
  FillRect(gun, 3, 5, 12, 14, black);
  for (const auto& [x, y] :
       std::array<std::pair<std::int32_t, std::int32_t>, 4>{{{4, 6}, {11, 6}, {4, 13}, {11, 13}}}) {
    gun.Set(x, y, edge);
  }
  FillRect(gun, 14, 6, kLast, 7, black);
  FillRect(gun, 14, 12, kLast, 13, black);
  return gun;
}

// A diagonal cross on white, thin enough that a figure under it stays readable.
Bitmap Cross(Pixel colour) {
  Bitmap cross(kTileSize, kTileSize);
  for (std::int32_t i = 2; i <= kLast - 2; ++i) {
    cross.Set(i, i, colour);
    cross.Set(kLast - i, i, colour);
  }
  return cross;
}

// An upright cross on white, as thin as the diagonal one. The ship's fire marks are upright and
// the guns' diagonal, so a cell under both kinds of fire shows both marks.
Bitmap UprightCross(Pixel colour) {
  Bitmap cross(kTileSize, kTileSize);
  constexpr std::int32_t kMiddle = kTileSize / 2 - 1;
  for (std::int32_t i = 2; i <= kLast - 2; ++i) {
    cross.Set(kMiddle, i, colour);
    cross.Set(i, kMiddle, colour);
  }
  return cross;
}

// The finish: a blue square with lighter squares nested inside it, covering the whole cell.
Bitmap Finish() {
  Bitmap finish(kTileSize, kTileSize);
  for (std::int32_t y = 0; y < kTileSize; ++y) {
    for (std::int32_t x = 0; x < kTileSize; ++x) {
      const std::int32_t ring = std::min({x, y, kLast - x, kLast - y});
      finish.Set(x, y, ring % 3 == 2 ? Rgb(120, 170, 250) : Shade(Rgb(24, 52, 170), ring * 6));
    }
  }
  return finish;
}

// The right-facing figure turned a quarter clockwise for each step from Right to `facing`.
Bitmap Facing(Bitmap figure, std::int32_t facing) {
  for (std::int32_t d = world::Right; d < facing; ++d) figure = RotateClockwise(figure);
  return figure;
}

Bitmap GroundTile(std::int32_t kind) {
  switch (kind) {
    case 1:
      return Mud(Rgb(124, 88, 54), MudGrain::kFine, 0x6D756431u);
    case 2:
      return Mud(Rgb(104, 74, 44), MudGrain::kPebbles, 0x6D756432u);
    default:
      return Mud(Rgb(146, 98, 60), MudGrain::kStreaks, 0x6D756433u);
  }
}

Bitmap Draw(const render::TileFacts& tile) {
  switch (tile.kind) {
    case render::TileKind::Ground:
      return GroundTile(tile.variant);
    case render::TileKind::Ship:
      return Facing(ShipFacingRight(), tile.variant);
    case render::TileKind::Gun:
      return Facing(GunFacingRight(), tile.variant);
    case render::TileKind::DangerMark:
      return Cross(Rgb(0, 210, 40));
    case render::TileKind::OwnFireMark:
      return UprightCross(Rgb(40, 120, 254));
    case render::TileKind::Finish:
      break;
  }
  return Finish();
}

}  // namespace

std::vector<NamedTile> GenerateTiles() {
  std::vector<NamedTile> tiles;
  tiles.reserve(render::kTiles.size());
  // The table's file names start with '/', the working folder's separator.
  for (const render::TileFacts& tile : render::kTiles) tiles.push_back({tile.file + 1, Draw(tile)});
  return tiles;
}

}  // namespace tilegen
