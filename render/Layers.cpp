// The drawing of the field: tile images, layers and their composition. The layers come out
// exactly as a full clear-and-redraw would leave them, but a turn touches only the cells whose
// content changed: each layer remembers which tiles it shows on which cells (CellDrawing), the
// composition redoes only those cells and the picture receives only the cells it has not seen
// (Composition). Anything unusual (a tile other than 20 x 20, a bitmap changed from outside,
// layers of another size) falls back to drawing whole layers.
#include "render/Layers.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/Bmp.h"
#include "render/CellDrawing.h"
#include "render/Composition.h"

namespace render {

namespace {

constexpr std::array<const char*, kTileCount> kTilePaths = {
    "/Images/Ground/mud1.bmp",    "/Images/Ground/mud2.bmp",   "/Images/Ground/mud3.bmp",
    "/Images/Units/ShipR.bmp",    "/Images/Units/ShipB.bmp",   "/Images/Units/ShipL.bmp",
    "/Images/Units/ShipT.bmp",    "/Images/Units/1GunR.bmp",   "/Images/Units/1GunB.bmp",
    "/Images/Units/1GunL.bmp",    "/Images/Units/1GunT.bmp",   "/Images/Ground/Danger.bmp",
    "/Images/Ground/OwnFire.bmp", "/Images/Ground/Finish.bmp",
};

void DrawTileAtCell(const Layers& layers, platform::Bitmap& layer, std::int32_t x, std::int32_t y) {
  layers.TileImage.DrawTransparent(layer, CellPixel(x), CellPixel(y));
}

// The tile on every cell of a grid map for which the test holds, x outer.
template <typename Test>
void DrawOnCells(Layers& layers, platform::Bitmap& layer, const world::GridMap& map, Test test) {
  for (std::int32_t x = 1; x <= world::kColumns; ++x) {
    for (std::int32_t y = 1; y <= world::kRows; ++y) {
      if (test(map[x][y])) DrawTileAtCell(layers, layer, x, y);
    }
  }
}

// The zone marks of a zone code: bit 0 the danger mark, bit 1 the ship's fire mark.
std::uint32_t ZoneTiles(std::int32_t zone) {
  const bool danger = zone == world::ZoneDanger || zone == world::ZoneBoth;
  const bool ownFire = zone == world::ZoneOwnFire || zone == world::ZoneBoth;
  return (danger ? 1u : 0u) | (ownFire ? 2u : 0u);
}

// The working directory into path, as std::filesystem::current_path gives it, without a new
// string each time; empty when it cannot be found.
void CurrentDirectory(std::string& path) {
  char directory[PATH_MAX];
  if (::getcwd(directory, sizeof directory) != nullptr) {
    path.assign(directory);
    return;
  }
  if (errno == ERANGE) {
    std::error_code error;
    path = std::filesystem::current_path(error).string();
    return;
  }
  path.clear();
}

}  // namespace

void CreateLayers(Layers& layers) {
  layers.TileImage.Reset(world::kCellSize, world::kCellSize);
  for (platform::Bitmap* layer : {&layers.ScreenLayer, &layers.GroundLayer, &layers.UnitLayer,
                                  &layers.ShipLayer, &layers.ZoneLayer}) {
    layer->Reset(kPictureWidth, kPictureHeight);
  }
}

std::string TilePath(std::int32_t index) {
  if (index < 1 || index > kTileCount) return {};
  return kTilePaths[static_cast<std::size_t>(index - 1)];
}

void Getimg(Layers& layers) {
  const std::int32_t index = layers.ImageIndex;
  if (index < 1 || index > kTileCount) return;
  LayerCache& cache = layers.Cache;
  CurrentDirectory(cache.tilePath);
  cache.tilePath += kTilePaths[static_cast<std::size_t>(index - 1)];
  platform::ReadWholeFile(cache.tilePath, cache.readBuffer);

  // The same bytes decode to the same bitmap; only new bytes are decoded.
  TileFile& file = cache.files[static_cast<std::size_t>(index)];
  if (!file.decoded || file.bytes != cache.readBuffer) {
    file.decoded = false;
    file.bitmap = platform::DecodeBmp(cache.readBuffer);
    file.bytes.swap(cache.readBuffer);
    file.decoded = true;
  }
  layers.TileImage = file.bitmap;
}

void ClearLayer(platform::Bitmap& layer) {
  layer.PenLine(0, 320, 800, 320, 1000, platform::kWhite);
}

void DrawGround(Layers& layers, const world::World& world) {
  // The pixels are drawn the plain way (it happens only for a new level); on the way, each
  // cell covered by a tile without white is noted as showing that tile alone.
  GroundCells& ground = layers.Cache.ground;
  if (layers.GroundLayer.Version() != ground.version || !IsPictureSized(layers.GroundLayer)) {
    ground.kind.fill(0);
  }
  const auto noteDrawn = [&] {
    ground.allKnown = std::find(ground.kind.begin(), ground.kind.end(), 0) == ground.kind.end();
    ground.version = layers.GroundLayer.Version();
  };
  try {
    for (std::int32_t kind = 1; kind <= 3; ++kind) {
      layers.ImageIndex = kind;
      Getimg(layers);
      DrawOnCells(layers, layers.GroundLayer, world.GroundMap,
                  [kind](std::int32_t cell) { return cell == kind; });
      const platform::Bitmap& tile = layers.TileImage;
      const bool solid = IsPictureSized(layers.GroundLayer) && tile.Width() == kCell &&
                         tile.Height() == kCell &&
                         std::find(tile.Pixels().begin(), tile.Pixels().end(), platform::kWhite) ==
                             tile.Pixels().end();
      // A tile larger than a cell reaches into the neighbours, whatever they showed.
      if (tile.Width() > kCell || tile.Height() > kCell) ground.kind.fill(0);
      platform::Bitmap& known = ground.tiles[static_cast<std::size_t>(kind)];
      if (solid && known.Version() != tile.Version()) {
        // Cells of this kind left from before keep the old tile's pixels.
        std::replace(ground.kind.begin(), ground.kind.end(), static_cast<std::uint8_t>(kind),
                     std::uint8_t{0});
        known = tile;
      }
      for (std::int32_t x = 1; x <= world::kColumns; ++x) {
        for (std::int32_t y = 1; y <= world::kRows; ++y) {
          if (world.GroundMap[x][y] == kind) {
            ground.kind[CellIndex(x, y)] = static_cast<std::uint8_t>(solid ? kind : 0);
          }
        }
      }
    }
  } catch (...) {
    noteDrawn();
    throw;
  }
  noteDrawn();
}

void DrawUnits(Layers& layers, const world::World& world) {
  DrawLayer(
      layers.UnitLayer, layers.Cache.units,
      [&](CellDrawing& drawing) {
        for (std::int32_t d = world::Right; d <= world::Top; ++d) {
          layers.ImageIndex = kGunImage + d - 1;
          Getimg(layers);
          drawing.AddTile(layers.TileImage);
        }
      },
      [&world](auto visit) {
        for (std::int32_t d = world::Right; d <= world::Top; ++d) {
          for (std::int32_t s = 1; s <= world::kSlots; ++s) {
            if (world.UnitAlive[s] == 1 && world.UnitDir[s] == d) {
              visit(d - 1, world.UnitX[s], world.UnitY[s]);
            }
          }
        }
      },
      [&world](CellArray<std::uint8_t>& drawn, std::int32_t count) {
        for (std::int32_t s = 1; s <= world::kSlots; ++s) {
          if (world.UnitAlive[s] != 1 || !world::IsDirection(world.UnitDir[s])) continue;
          const std::int32_t tile = world.UnitDir[s] - 1;
          if (tile >= count) continue;
          if (!world::InGrid(world.UnitX[s], world.UnitY[s])) continue;
          drawn[CellIndex(world.UnitX[s], world.UnitY[s])] |= static_cast<std::uint8_t>(1u << tile);
        }
      });
}

void DrawShip(Layers& layers, const world::World& world) {
  DrawLayer(
      layers.ShipLayer, layers.Cache.ship,
      [&](CellDrawing& drawing) {
        if (world::IsDirection(world.ShipDir)) {
          layers.ImageIndex = kShipImage + world.ShipDir - 1;
        }
        Getimg(layers);
        drawing.AddTile(layers.TileImage);
        layers.ImageIndex = kFinishImage;
        Getimg(layers);
        drawing.AddTile(layers.TileImage);
      },
      [&world](auto visit) {
        if (world.ShipLives > 0) visit(0, world.ShipX, world.ShipY);
        visit(1, world.FinishX, world.FinishY);
      },
      [&world](CellArray<std::uint8_t>& drawn, std::int32_t count) {
        if (count > 0 && world.ShipLives > 0 && world::InGrid(world.ShipX, world.ShipY)) {
          drawn[CellIndex(world.ShipX, world.ShipY)] |= 1;
        }
        if (count > 1 && world::InGrid(world.FinishX, world.FinishY)) {
          drawn[CellIndex(world.FinishX, world.FinishY)] |= 2;
        }
      });
}

void PaintZones(Layers& layers, const world::World& world) {
  DrawLayer(
      layers.ZoneLayer, layers.Cache.zones,
      [&](CellDrawing& drawing) {
        layers.ImageIndex = kDangerImage;
        Getimg(layers);
        drawing.AddTile(layers.TileImage);
        layers.ImageIndex = kOwnFireImage;
        Getimg(layers);
        drawing.AddTile(layers.TileImage);
      },
      [&world](auto visit) {
        for (std::int32_t tile = 0; tile < 2; ++tile) {
          for (std::int32_t x = 1; x <= world::kColumns; ++x) {
            for (std::int32_t y = 1; y <= world::kRows; ++y) {
              if ((ZoneTiles(world.ZoneMap[x][y]) >> tile) & 1) visit(tile, x, y);
            }
          }
        }
      },
      [&world](CellArray<std::uint8_t>& drawn, std::int32_t count) {
        const std::uint32_t wanted = (1u << count) - 1;
        for (std::int32_t x = 1; x <= world::kColumns; ++x) {
          for (std::int32_t y = 1; y <= world::kRows; ++y) {
            drawn[CellIndex(x, y)] =
                static_cast<std::uint8_t>(ZoneTiles(world.ZoneMap[x][y]) & wanted);
          }
        }
      });
}

void layerem(Layers& layers, const world::World& world) { Compose(layers, world); }

void UpdateM(Layers& layers, const world::World& world) { ComposeOntoPicture(layers, world); }

}  // namespace render
