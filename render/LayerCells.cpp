// The pixels of the layers' cells.
#include "render/LayerCells.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace render {

namespace {

constexpr std::size_t kWidth = world::kPictureWidth;
constexpr std::size_t kSide = kCell;  // the pixels of a cell's row, and its rows

// Copies cell `cell` of an 800 x 640 bitmap.
void CopyCellOf(const platform::Bitmap& from, std::size_t cell, CellPixels to) {
  const platform::Pixel* source = from.Pixels().data() + CellStart(cell);
  for (std::size_t row = 0; row < kSide; ++row) {
    std::copy_n(source + row * kWidth, kCell, to.to + row * to.stride);
  }
}

// A 20 x 20 tile over a cell, white left out.
void DrawTileOver(const platform::Bitmap& tile, CellPixels to) {
  const platform::Pixel* source = tile.Pixels().data();
  for (std::size_t row = 0; row < kSide; ++row) {
    platform::DrawTransparentRow(source + row * kSide, to.to + row * to.stride, kCell);
  }
}

// A cell made whole in vector registers, four pixels at a time: the ground's pixels (white
// where there is no ground tile), each tile's pixels over them in order with white left out,
// then one store. Drawing each tile onto the cell in memory instead loads and stores the cell
// again for every tile. kTiles is the number of tiles when it is known at compile time (the
// loops over them then unroll), 0 when `count` says it.
template <std::size_t kTiles>
void ComposeInRegisters(const platform::Pixel* ground, const platform::Pixel* const* tiles,
                        std::size_t count, CellPixels to) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(platform::Pixel);
  static_assert(kSide % kLanes == 0, "a cell's row is whole groups of lanes");
  const Lanes white = {platform::kWhite, platform::kWhite, platform::kWhite, platform::kWhite};
  const std::size_t tileCount = kTiles != 0 ? kTiles : count;
  for (std::size_t row = 0; row < kSide; ++row) {
    platform::Pixel* line = to.to + row * to.stride;
    for (std::size_t i = row * kSide; i < row * kSide + kSide; i += kLanes) {
      Lanes pixels = white;
      if (ground != nullptr) std::memcpy(&pixels, ground + i, sizeof pixels);
      for (std::size_t tile = 0; tile < tileCount; ++tile) {
        Lanes source;
        std::memcpy(&source, tiles[tile] + i, sizeof source);
        const auto keep = reinterpret_cast<Lanes>(source == white);
        pixels = (pixels & keep) | (source & ~keep);
      }
      std::memcpy(line + (i - row * kSide), &pixels, sizeof pixels);
    }
  }
}

}  // namespace

std::size_t CellStart(std::size_t cell) {
  const std::size_t x = cell / world::kRows;
  const std::size_t y = cell % world::kRows;
  return y * kCell * kWidth + x * kCell;
}

void CopyGroundCell(const GroundLayer& ground, std::size_t cell, CellPixels to) {
  if (ground.whole) {
    CopyCellOf(*ground.whole, cell, to);
    return;
  }
  const std::uint8_t tile = ground.cells[cell];
  if (tile == 0) {
    for (std::size_t row = 0; row < kSide; ++row) {
      std::fill_n(to.to + row * to.stride, kCell, platform::kWhite);
    }
    return;
  }
  const platform::Pixel* source = ground.tiles[tile - 1u].Pixels().data();
  for (std::size_t row = 0; row < kSide; ++row) {
    std::copy_n(source + row * kSide, kCell, to.to + row * to.stride);
  }
}

void DrawCellOver(const TileLayer& layer, std::size_t cell, CellPixels to) {
  if (layer.whole) {
    const platform::Pixel* source = layer.whole->Pixels().data() + CellStart(cell);
    for (std::size_t row = 0; row < kSide; ++row) {
      platform::DrawTransparentRow(source + row * kWidth, to.to + row * to.stride, kCell);
    }
    return;
  }
  for (std::int32_t i = 0; i < layer.tileCount; ++i) {
    const platform::Bitmap& tile = layer.tiles[i];
    if ((layer.shown[cell] >> i & 1) != 0 && !tile.Empty()) DrawTileOver(tile, to);
  }
}

void ComposeCell(const Composition& screen, std::size_t cell, CellPixels to) {
  if (screen.ground.whole || screen.units.whole || screen.ship.whole || screen.zones.whole) {
    CopyGroundCell(screen.ground, cell, to);
    DrawCellOver(screen.units, cell, to);
    DrawCellOver(screen.ship, cell, to);
    if (screen.zonesShown) DrawCellOver(screen.zones, cell, to);
    return;
  }
  // The same, row by row: each row of the cell is made whole while it is at hand, from the
  // ground and the tiles drawn on the cell, bottom to top.
  std::array<const platform::Pixel*, std::size_t{3} * TileLayer::kMostTiles> tiles{};
  std::size_t count = 0;
  const auto gather = [&](const TileLayer& layer) {
    for (std::int32_t i = 0; i < layer.tileCount; ++i) {
      const platform::Bitmap& tile = layer.tiles[i];
      if ((layer.shown[cell] >> i & 1) != 0 && !tile.Empty()) tiles[count++] = tile.Pixels().data();
    }
  };
  gather(screen.units);
  gather(screen.ship);
  if (screen.zonesShown) gather(screen.zones);
  const std::uint8_t ground = screen.ground.cells[cell];
  const platform::Pixel* groundPixels =
      ground != 0 ? screen.ground.tiles[ground - 1u].Pixels().data() : nullptr;
  // Most cells show one tile or none; one or two tiles each have loops of their own.
  switch (count) {
    case 0:
      ComposeInRegisters<0>(groundPixels, tiles.data(), 0, to);
      break;
    case 1:
      ComposeInRegisters<1>(groundPixels, tiles.data(), 1, to);
      break;
    case 2:
      ComposeInRegisters<2>(groundPixels, tiles.data(), 2, to);
      break;
    default:
      ComposeInRegisters<0>(groundPixels, tiles.data(), count, to);
      break;
  }
}

CellComposer::CellComposer(const Composition& screen, std::vector<platform::Pixel>& storage)
    : screen_(screen),
      byStack_(!screen.ground.whole && !screen.units.whole && !screen.ship.whole &&
               !screen.zones.whole) {
  // One slot more than the stacks, for a cell composed without being kept.
  storage.resize((kSlots + 1) * kSlotPixels);
  pixels_ = storage.data();
}

const platform::Pixel* CellComposer::Compose(std::size_t cell) {
  if (!byStack_) {
    platform::Pixel* scratch = pixels_ + kSlots * kSlotPixels;
    ComposeCell(screen_, cell, {scratch, kSide});
    return scratch;
  }
  // Which tiles a cell shows follows from these alone while every tile is cell-sized: the
  // ground's tile number, and per layer the bits of the tiles drawn on it (four at most). The
  // top bit keeps every stack apart from an empty slot.
  static_assert(TileLayer::kMostTiles <= 4, "a layer's bits fit in four bits of the stack");
  const std::uint32_t stack =
      1u << 31 | std::uint32_t{screen_.ground.cells[cell]} |
      std::uint32_t{screen_.units.shown[cell]} << 8 |
      std::uint32_t{screen_.ship.shown[cell]} << 12 |
      (screen_.zonesShown ? std::uint32_t{screen_.zones.shown[cell]} << 16 : 0u);
  // A multiplicative hash picks the slot; a stack replaces whichever other stack held it.
  const std::size_t slot = (stack * 2654435761u) >> (32 - kSlotBits);
  platform::Pixel* pixels = pixels_ + slot * kSlotPixels;
  if (stacks_[slot] != stack) {
    ComposeCell(screen_, cell, {pixels, kSide});
    stacks_[slot] = stack;
  }
  return pixels;
}

bool ShowsAnything(const TileLayer& layer, std::size_t cell) {
  return layer.whole || layer.shown[cell] != 0;
}

}  // namespace render
