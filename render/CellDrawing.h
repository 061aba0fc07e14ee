// Drawing a layer that is cleared and then given tiles on grid cells (the gun, ship and zone
// layers) cell by cell: only the cells whose tiles changed since the last drawing are painted,
// and the layer still comes out exactly as a clear and every draw in order would leave it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/Bitmap.h"
#include "render/LayerCache.h"
#include "render/Layers.h"
#include "world/World.h"

namespace render {

// Tiles the cell drawing takes: 20 x 20, or empty, which draws nothing.
inline bool IsCellTile(const platform::Bitmap& tile) {
  return tile.Empty() || (tile.Width() == kCell && tile.Height() == kCell);
}

// One drawing of a CellLayer: the layer cleared, then tile 0 drawn on its cells, tile 1 on its,
// and so on. Tiles are added as Getimg reads them; Finish draws the tiles added so far, so a
// failed read leaves the layer as far as the drawing had got.
//
// The drawing is described twice. draws(visit) calls visit(tile, x, y) for every draw in the
// game's order, for the plain way. marks(drawn, count) sets in drawn, per cell, the bits of the
// tiles 0..count-1 drawn there (cells outside the grid have none), for the cell way: when every
// tile is 20 x 20 (or empty) a tile covers exactly one cell, and a cell shows the tiles drawn on
// it stacked in tile order, whatever the order of draws; so the layer is painted again only on
// cells whose set of tiles, or whose tiles' pixels, changed.
class CellDrawing {
 public:
  CellDrawing(platform::Bitmap& layer, CellLayer& cells) : layer_(layer), cells_(cells) {
    cells_.tileCount = 0;
  }

  void AddTile(const platform::Bitmap& tile) { cells_.tiles[cells_.tileCount++] = tile; }

  template <typename Draws, typename Marks>
  void Finish(Draws draws, Marks marks) {
    bool cellTiles = IsPictureSized(layer_);
    for (std::int32_t i = 0; i < cells_.tileCount; ++i) cellTiles &= IsCellTile(cells_.tiles[i]);
    if (cellTiles) {
      DrawCells(marks);
    } else {
      DrawWhole(draws);
    }
  }

 private:
  template <typename Marks>
  void DrawCells(Marks marks) {
    const std::int32_t count = cells_.tileCount;
    CellArray<std::uint8_t> drawn{};
    marks(drawn, count);

    const bool known = cells_.known && layer_.Version() == cells_.version;
    std::array<std::uint64_t, CellLayer::kMostTiles> versions{};
    std::uint32_t newTiles = 0;  // tiles whose pixels may differ from the ones drawn before
    for (std::int32_t i = 0; i < count; ++i) {
      versions[i] = cells_.tiles[i].Version();
      if (versions[i] != cells_.tileVersions[i]) newTiles |= 1u << i;
    }

    platform::Pixel* pixels = nullptr;
    for (std::size_t cell = 0; cell < drawn.size(); ++cell) {
      const std::uint32_t before = cells_.drawn[cell];
      const std::uint32_t now = drawn[cell];
      if (known && before == now && ((before | now) & newTiles) == 0) continue;
      if (pixels == nullptr) pixels = layer_.Pixels().data();
      DrawCell(pixels, cell, now);
      cells_.changed[cell] = true;
    }

    cells_.drawn = drawn;
    cells_.tileVersions = versions;
    cells_.known = true;
    cells_.version = layer_.Version();
  }

  // The cell painted white, then each tile of the set stacked in order.
  void DrawCell(platform::Pixel* pixels, std::size_t cell, std::uint32_t tiles) {
    for (std::int32_t row = 0; row < kCell; ++row) {
      platform::Pixel* to = pixels + CellRowStart(cell, row);
      std::fill(to, to + kCell, platform::kWhite);
      for (std::int32_t i = 0; i < cells_.tileCount; ++i) {
        const platform::Bitmap& tile = cells_.tiles[i];
        if ((tiles & (1u << i)) == 0 || tile.Empty()) continue;
        platform::DrawTransparentRow(tile.Pixels().data() + TileRowStart(row), to, kCell);
      }
    }
  }

  // The plain way, for tiles of other sizes (which may overlap several cells) or a layer of
  // another size: the whole layer cleared and every draw made in order.
  template <typename Draws>
  void DrawWhole(Draws draws) {
    ClearLayer(layer_);
    draws([&](std::int32_t tile, std::int32_t x, std::int32_t y) {
      if (tile < cells_.tileCount)
        cells_.tiles[tile].DrawTransparent(layer_, CellPixel(x), CellPixel(y));
    });
    cells_.known = false;
    cells_.changed.fill(true);
    cells_.version = layer_.Version();
  }

  platform::Bitmap& layer_;
  CellLayer& cells_;
};

// Loads tiles with load(), which calls Getimg and AddTile, then finishes the drawing; a read
// that fails still leaves the layer drawn with the tiles read before it.
template <typename Load, typename Draws, typename Marks>
inline void DrawLayer(platform::Bitmap& layer, CellLayer& cells, Load load, Draws draws,
                      Marks marks) {
  CellDrawing drawing(layer, cells);
  try {
    load(drawing);
  } catch (...) {
    drawing.Finish(draws, marks);
    throw;
  }
  drawing.Finish(draws, marks);
}

}  // namespace render
