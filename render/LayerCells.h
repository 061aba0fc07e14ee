// The layers kept cell by cell. The field is 40 x 32 cells of 20 x 20 pixels and every layer is
// exactly that size, so a layer is known by what each cell shows: the gun, ship and zone layers
// by which of their tiles are drawn on a cell, the ground by which tile covers it. Only where a
// tile is not one cell in size does a layer keep pixels of its own, drawn the plain way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Bitmap.h"
#include "world/World.h"

namespace render {

inline constexpr std::int32_t kCell = world::kCellSize;
inline constexpr std::int32_t kCellCount = world::kColumns * world::kRows;

// One value per cell of the grid, x outer: cell (x, y) is at (x - 1) * kRows + (y - 1).
template <typename T>
using CellArray = std::array<T, kCellCount>;

// The index of cell (x, y), which must be in the grid, in a CellArray.
inline std::size_t CellIndex(std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>(x - 1) * world::kRows + static_cast<std::size_t>(y - 1);
}

// The first pixel of cell column or row `position` (1-based), in 64 bits so that any stored
// value is safe.
inline std::int64_t CellPixel(std::int32_t position) {
  return (static_cast<std::int64_t>(position) - 1) * kCell;
}

// Whether a tile covers exactly the cell it is drawn on (an empty tile draws nothing at all).
inline bool IsCellSized(const platform::Bitmap& tile) {
  return tile.Empty() || (tile.Width() == kCell && tile.Height() == kCell);
}

// A layer that every drawing clears and then covers with up to four tiles, one after another,
// each on a set of cells: the guns, the ship and the finish, the fire-zone marks.
struct TileLayer {
  static constexpr std::int32_t kMostTiles = 4;

  // The tiles of the latest drawing, in the order they were drawn.
  std::array<platform::Bitmap, kMostTiles> tiles;
  std::int32_t tileCount = 0;
  // Per cell, bit i set where tile i was drawn. While every tile is one cell in size this is the
  // whole layer: a cell shows its tiles stacked in order on white.
  CellArray<std::uint8_t> shown{};
  // Otherwise the layer's pixels, every draw made in order (a larger tile reaches into its
  // neighbours, so the order matters).
  std::optional<platform::Bitmap> whole;
};

// The ground layer, which is drawn over and never cleared: per cell 0 for white or i for the
// pixels of tiles[i - 1]. Once a draw leaves a cell with pixels of its own (a tile with white
// drawn over another tile, a tile of another size), whole holds the layer's pixels instead.
struct GroundLayer {
  static constexpr std::size_t kMostTiles = 255;

  std::vector<platform::Bitmap> tiles;
  CellArray<std::uint8_t> cells{};
  std::optional<platform::Bitmap> whole;
};

// The screen layer: the layers as the latest layerem composed them.
struct Composition {
  GroundLayer ground;
  TileLayer units;
  TileLayer ship;
  TileLayer zones;
  bool zonesShown = false;
};

// Pixels of one cell: 20 rows of 20 pixels, the first at `to`, each `stride` after the last.
struct CellPixels {
  platform::Pixel* to;
  std::size_t stride;
};

// The cell `cell` of the ground, copied as it is.
void CopyGroundCell(const GroundLayer& ground, std::size_t cell, CellPixels to);
// What a tile layer shows on `cell`, over what `to` holds, white left out.
void DrawCellOver(const TileLayer& layer, std::size_t cell, CellPixels to);
// The composed cell: the ground, the guns, the ship and, when shown, the zone marks.
void ComposeCell(const Composition& screen, std::size_t cell, CellPixels to);

// Composes the cells of one composition one after another, for a drawing of many cells (a
// level opened, the field drawn anew). On a field of many guns most cells show one of a few
// stacks, a ground tile with a gun facing one way and a fire mark, say: a stack is composed the
// first time a cell shows it and copied for every later cell that shows it, which takes a
// fraction of the time. Each composer starts empty, so nothing of an earlier composition's
// tiles is ever reused; the composition must not change while the composer is in use.
class CellComposer {
 public:
  // `storage` is scratch room for the stacks, kept by the caller so that a drawing allocates
  // nothing; its contents do not matter.
  CellComposer(const Composition& screen, std::vector<platform::Pixel>& storage);

  // The composed pixels of `cell`, 20 rows of 20 one after another, valid until the next call.
  const platform::Pixel* Compose(std::size_t cell);

 private:
  static constexpr int kSlotBits = 5;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kSlotPixels = std::size_t{kCell} * kCell;

  const Composition& screen_;
  // Cell-sized tiles only: a stack is then known by the ground's tile and each layer's bits.
  const bool byStack_;
  platform::Pixel* pixels_;
  // Per slot the stack it holds, 0 for none.
  std::array<std::uint32_t, kSlots> stacks_{};
};

// Whether a tile layer may show anything other than white on `cell`.
bool ShowsAnything(const TileLayer& layer, std::size_t cell);

// Where row 0 of cell `cell` starts among the pixels of an 800 x 640 bitmap.
std::size_t CellStart(std::size_t cell);

}  // namespace render
