// What the drawing of the field remembers between calls, so that a turn redraws and composes only
// the cells that changed: the tile files last read, which tiles each layer shows on each cell,
// and which cells of the composition still have to reach the picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "world/World.h"

namespace render {

inline constexpr std::int32_t kCellCount = world::kColumns * world::kRows;

// Per cell of the grid, x outer: cell (x, y) is at (x - 1) * kRows + (y - 1).
template <typename T>
using CellArray = std::array<T, kCellCount>;

inline constexpr std::int32_t kCell = world::kCellSize;

// The index of cell (x, y), which must be in the grid, in a CellArray.
inline std::size_t CellIndex(std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>(x - 1) * world::kRows + static_cast<std::size_t>(y - 1);
}

// The first pixel of cell column or row `position` (1-based), in 64 bits so that any stored
// value is safe.
inline std::int64_t CellPixel(std::int32_t position) {
  return (static_cast<std::int64_t>(position) - 1) * world::kCellSize;
}

// Where row `row` starts among the pixels of a 20 x 20 tile.
inline std::size_t TileRowStart(std::int32_t row) { return static_cast<std::size_t>(row) * kCell; }

// The layers' size: the grid's cells side by side, 800 x 640.
inline constexpr std::int32_t kLayerWidth = world::kColumns * kCell;
inline constexpr std::int32_t kLayerHeight = world::kRows * kCell;

// Where row `row` of a cell (by CellIndex) starts among the pixels of a layer.
inline std::size_t CellRowStart(std::size_t cell, std::int32_t row) {
  const std::size_t x = cell / world::kRows;
  const std::size_t y = cell % world::kRows;
  return (y * kCell + static_cast<std::size_t>(row)) * kLayerWidth + x * kCell;
}

// Layers the cell-by-cell drawing and composition take: the layers' own size.
inline bool IsPictureSized(const platform::Bitmap& bitmap) {
  return bitmap.Width() == kLayerWidth && bitmap.Height() == kLayerHeight;
}

// A tile file as Getimg last read it: its bytes and their decoded bitmap. A file read with the
// same bytes again gives the same bitmap, with the same Version(), without decoding.
struct TileFile {
  std::vector<std::uint8_t> bytes;
  platform::Bitmap bitmap;
  bool decoded = false;
};

// A layer drawn by clearing it and drawing up to four tiles one after another, each on a set of
// cells: the ship layer, the gun layer and the zone layer.
struct CellLayer {
  static constexpr std::int32_t kMostTiles = 4;

  // The tiles of the latest drawing, the first tileCount of them, copied from TileImage as they
  // were read.
  std::array<platform::Bitmap, kMostTiles> tiles;
  std::int32_t tileCount = 0;

  // When known, the layer shows exactly this: per cell, bit i set where tile i was drawn, with
  // tiles whose Version() were tileVersions.
  CellArray<std::uint8_t> drawn{};
  std::array<std::uint64_t, kMostTiles> tileVersions{};
  bool known = false;

  // The layer's Version() after the last drawing here; a different one means someone else
  // changed the layer since.
  std::uint64_t version = 0;

  // Cells whose pixels were drawn since the last composition.
  CellArray<bool> changed{};
};

// What the gun, ship and zone layers show together on a cell where each shows exactly its tiles:
// those tiles stacked in order, with, per row, which groups of four pixels hold any non-white.
struct Overlay {
  std::array<platform::Pixel, std::size_t{world::kCellSize} * world::kCellSize> pixels{};
  std::array<std::uint8_t, world::kCellSize> groups{};
};

// GroundLayer as DrawGround left it, where that is plain: per cell the ground kind 1..3 whose
// tile, 20 x 20 without a white pixel, covers the cell, or 0 where the cell's pixels are not
// known that way. Holds while version is GroundLayer's Version().
struct GroundCells {
  std::array<platform::Bitmap, 4> tiles;  // by kind 1..3
  CellArray<std::uint8_t> kind{};
  bool allKnown = false;
  std::uint64_t version = 0;
};

struct LayerCache {
  std::array<TileFile, 15> files;  // by image index 1..14
  std::vector<std::uint8_t> readBuffer;
  std::string tilePath;

  GroundCells ground;
  CellLayer units;
  CellLayer ship;
  CellLayer zones;

  // The composition: ScreenLayer holds it for every cell when screenVersion is ScreenLayer's
  // Version() and groundVersion GroundLayer's, except for the cells the layers above mark as
  // changed; zonesComposed says whether it included the zone layer.
  std::uint64_t screenVersion = 0;
  std::uint64_t groundVersion = 0;
  bool zonesComposed = false;

  // Cells of GroundLayer without a white pixel, when solidGroundVersion is its Version(): there
  // the composed cell has none either and goes onto the picture as it is. Found by looking, for
  // a ground that GroundCells does not describe.
  CellArray<bool> solidGround{};
  std::uint64_t solidGroundVersion = 0;

  // Overlays by the tiles drawn on a cell (bits 0-3 guns, 4-5 ship and finish, 6-7 zone marks
  // when shown): overlays[overlaySlots[tiles]], made when first needed, -1 before. A level uses
  // few of the 256 sets. overlayTiles are the Version()s of the eight tiles they were made from.
  std::array<std::int16_t, 256> overlaySlots{};
  std::vector<Overlay> overlays;
  std::array<std::uint64_t, 8> overlayTiles{};

  // The picture: M has had ScreenLayer copied onto it, except for the cells marked here, when
  // pictureVersion is M's Version().
  CellArray<bool> screenChanged{};
  std::uint64_t pictureVersion = 0;
};

}  // namespace render
