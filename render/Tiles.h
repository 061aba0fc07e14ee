// The table of the game's tile images (render/Tiles.def): by image index, the file each is read
// from, what it shows and which way it faces. Toolkit-free, for the drawing, the menus' pictures
// and the tile generator alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/World.h"

namespace render {

enum class TileKind { Ground, Ship, Gun, DangerMark, OwnFireMark, Finish };

struct TileFacts {
  std::int32_t index;  // the ImageIndex that loads it
  const char* file;    // relative to the working folder, with a leading '/'
  TileKind kind;
  std::int32_t variant;  // ground kind 1..3, or the world::Direction faced; 0 for the rest
};

inline constexpr std::array kTiles = {
#define TILE(index, file, kind, variant) TileFacts{index, file, TileKind::kind, variant},
#include "render/Tiles.def"
#undef TILE
};

inline constexpr std::int32_t kTileCount = static_cast<std::int32_t>(kTiles.size());

// Every tile file is one cell.
inline constexpr std::int32_t kTileSize = world::kCellSize;

// The image index of the tile of a kind and variant (ground kind or direction; 0 where the kind
// has none), or 0 when the table has no such tile.
constexpr std::int32_t TileIndex(TileKind kind, std::int32_t variant = 0) {
  for (const TileFacts& tile : kTiles) {
    if (tile.kind == kind && tile.variant == variant) return tile.index;
  }
  return 0;
}

// The table's entry for an image index, or nullptr for any index outside 1..kTileCount.
constexpr const TileFacts* TileOf(std::int32_t index) {
  for (const TileFacts& tile : kTiles) {
    if (tile.index == index) return &tile;
  }
  return nullptr;
}

// The tile file of an image index, e.g. "/Images/Ground/mud1.bmp"; empty for an index outside
// the table.
inline std::string TilePath(std::int32_t index) {
  const TileFacts* tile = TileOf(index);
  return tile != nullptr ? tile->file : std::string();
}

}  // namespace render
