// The drawing of the field: tile images, layers and their composition.
#include "render/Layers.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace render {

namespace {

constexpr std::array<const char*, kTileCount> kTilePaths = {
    "/Images/Ground/mud1.bmp",    "/Images/Ground/mud2.bmp",   "/Images/Ground/mud3.bmp",
    "/Images/Units/ShipR.bmp",    "/Images/Units/ShipB.bmp",   "/Images/Units/ShipL.bmp",
    "/Images/Units/ShipT.bmp",    "/Images/Units/1GunR.bmp",   "/Images/Units/1GunB.bmp",
    "/Images/Units/1GunL.bmp",    "/Images/Units/1GunT.bmp",   "/Images/Ground/Danger.bmp",
    "/Images/Ground/OwnFire.bmp", "/Images/Ground/Finish.bmp",
};

// The top-left pixel of cell (x, y), in 64 bits so that any stored value is safe.
std::int64_t CellPixel(std::int32_t cell) {
  return (static_cast<std::int64_t>(cell) - 1) * world::kCellSize;
}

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
  const std::string relative = TilePath(layers.ImageIndex);
  if (relative.empty()) return;
  std::error_code error;
  const std::string directory = std::filesystem::current_path(error).string();
  layers.TileImage.LoadFromFile(directory + relative);
}

void ClearLayer(platform::Bitmap& layer) {
  layer.PenLine(0, 320, 800, 320, 1000, platform::kWhite);
}

void DrawGround(Layers& layers, const world::World& world) {
  for (std::int32_t kind = 1; kind <= 3; ++kind) {
    layers.ImageIndex = kind;
    Getimg(layers);
    DrawOnCells(layers, layers.GroundLayer, world.GroundMap,
                [kind](std::int32_t ground) { return ground == kind; });
  }
}

void DrawUnits(Layers& layers, const world::World& world) {
  ClearLayer(layers.UnitLayer);
  for (std::int32_t d = world::Right; d <= world::Top; ++d) {
    layers.ImageIndex = kGunImage + d - 1;
    Getimg(layers);
    for (std::int32_t s = 1; s <= world::kSlots; ++s) {
      if (world.UnitAlive[s] == 1 && world.UnitDir[s] == d) {
        DrawTileAtCell(layers, layers.UnitLayer, world.UnitX[s], world.UnitY[s]);
      }
    }
  }
}

void DrawShip(Layers& layers, const world::World& world) {
  ClearLayer(layers.ShipLayer);
  if (world::IsDirection(world.ShipDir)) layers.ImageIndex = kShipImage + world.ShipDir - 1;
  Getimg(layers);
  if (world.ShipLives > 0) DrawTileAtCell(layers, layers.ShipLayer, world.ShipX, world.ShipY);
  layers.ImageIndex = kFinishImage;
  Getimg(layers);
  DrawTileAtCell(layers, layers.ShipLayer, world.FinishX, world.FinishY);
}

void PaintZones(Layers& layers, const world::World& world) {
  ClearLayer(layers.ZoneLayer);
  layers.ImageIndex = kDangerImage;
  Getimg(layers);
  DrawOnCells(layers, layers.ZoneLayer, world.ZoneMap, [](std::int32_t zone) {
    return zone == world::ZoneDanger || zone == world::ZoneBoth;
  });
  layers.ImageIndex = kOwnFireImage;
  Getimg(layers);
  DrawOnCells(layers, layers.ZoneLayer, world.ZoneMap, [](std::int32_t zone) {
    return zone == world::ZoneOwnFire || zone == world::ZoneBoth;
  });
}

void layerem(Layers& layers, const world::World& world) {
  ClearLayer(layers.ScreenLayer);
  layers.GroundLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  layers.UnitLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  layers.ShipLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  if (world.ZonesShown == world::ZonesVisible) {
    layers.ZoneLayer.DrawTransparent(layers.ScreenLayer, 0, 0);
  }
}

void UpdateM(Layers& layers, const world::World& world) {
  layerem(layers, world);
  layers.ScreenLayer.DrawTransparent(layers.M, 0, 0);
}

}  // namespace render
