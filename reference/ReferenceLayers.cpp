// The straightforward drawing of the field: whole layers cleared and redrawn, plain copies.
#include "reference/ReferenceLayers.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Bmp.h"
#include "platform/Error.h"

namespace reference {

namespace {

// Cells count from 1, so cell 1 starts at pixel 0 and cell 3 at two cell sizes. Widening before
// the subtraction keeps extreme cell numbers from overflowing.
std::int64_t CellPixel(std::int32_t cell) {
  return (static_cast<std::int64_t>(cell) - 1) * world::kCellSize;
}

// Draws whatever tile Getimg last left in TileImage, so callers set ImageIndex and load first. A
// cell off the field is clipped by DrawTransparent.
void DrawTileAtCell(const Layers& layers, platform::Bitmap& layer, std::int32_t x, std::int32_t y) {
  DrawTransparent(layers.TileImage, layer, CellPixel(x), CellPixel(y));
}

// The map is indexed column first and from 1; row and column 0 are not visited. The test sees the
// cell's value, not its position.
template <typename Test>
void DrawOnCells(Layers& layers, platform::Bitmap& layer, const world::GridMap& map, Test test) {
  for (std::int32_t x = 1; x <= world::kColumns; ++x) {
    for (std::int32_t y = 1; y <= world::kRows; ++y) {
      if (test(map[x][y])) DrawTileAtCell(layers, layer, x, y);
    }
  }
}

}  // namespace

std::string TilePath(std::int32_t index) {
  for (const Tile& tile : kTiles) {
    if (tile.index == index) return tile.file;
  }
  // Getimg takes the empty string as "no such tile" and loads nothing.
  return {};
}

void DrawTransparent(const platform::Bitmap& source, platform::Bitmap& target, std::int64_t x,
                     std::int64_t y) {
  if (source.Empty() || target.Empty()) return;
  // Drawing a bitmap onto itself would read pixels already overwritten, so it goes through a copy,
  // whose different address ends the recursion.
  if (&target == &source) {
    const platform::Bitmap copy = source;
    DrawTransparent(copy, target, x, y);
    return;
  }
  // Positions entirely off the target leave here, which also keeps the negations and narrowing
  // casts below in range and the column count positive.
  if (x >= target.Width() || x <= -static_cast<std::int64_t>(source.Width())) return;
  if (y >= target.Height() || y <= -static_cast<std::int64_t>(source.Height())) return;

  // The visible part in source coordinates, right and bottom exclusive. A source 20 wide at x = -5
  // on a target 800 wide gives left 5, right 20, targetX 0 and 15 columns; at x = 790 it gives
  // left 0, right 10 and 10 columns.
  const auto left = static_cast<std::int32_t>(std::max<std::int64_t>(0, -x));
  const auto top = static_cast<std::int32_t>(std::max<std::int64_t>(0, -y));
  const auto right = static_cast<std::int32_t>(
      std::min<std::int64_t>(source.Width(), static_cast<std::int64_t>(target.Width()) - x));
  const auto bottom = static_cast<std::int32_t>(
      std::min<std::int64_t>(source.Height(), static_cast<std::int64_t>(target.Height()) - y));
  const auto targetX = static_cast<std::int32_t>(x + left);
  const auto targetY = static_cast<std::int32_t>(y + top);
  const auto columns = static_cast<std::size_t>(right - left);
  const auto sourceWidth = static_cast<std::size_t>(source.Width());
  const auto targetWidth = static_cast<std::size_t>(target.Width());

  const platform::Pixel* from = source.Pixels().data();
  platform::Pixel* to = target.Pixels().data();
  for (std::int32_t row = top; row < bottom; ++row) {
    const platform::Pixel* in =
        from + static_cast<std::size_t>(row) * sourceWidth + static_cast<std::size_t>(left);
    platform::Pixel* out = to + static_cast<std::size_t>(targetY + (row - top)) * targetWidth +
                           static_cast<std::size_t>(targetX);
    for (std::size_t i = 0; i < columns; ++i) {
      // White leaves the target's pixel alone, which lets the layers underneath show through.
      if (in[i] != platform::kWhite) out[i] = in[i];
    }
  }
}

void LoadFromFile(platform::Bitmap& bitmap, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  bitmap = platform::DecodeBmp(bytes);
}

// Runs before any drawing, since DrawTransparent does nothing with an empty bitmap. M has its size
// from its own initialiser.
void CreateLayers(Layers& layers) {
  layers.TileImage.Reset(world::kCellSize, world::kCellSize);
  for (platform::Bitmap* layer : {&layers.ScreenLayer, &layers.GroundLayer, &layers.UnitLayer,
                                  &layers.ShipLayer, &layers.ZoneLayer}) {
    layer->Reset(800, 640);
  }
}

// An index without a tile leaves the previous TileImage in place. Table paths begin with a slash,
// so they are appended to the folder directly.
void Getimg(Layers& layers) {
  const std::string relative = TilePath(layers.ImageIndex);
  if (relative.empty()) return;
  std::error_code error;
  const std::string directory = std::filesystem::current_path(error).string();
  LoadFromFile(layers.TileImage, directory + relative);
}

// The layer is cleared by a white pen 1000 pixels wide drawn from (0, 320) to (800, 320): on an
// 800 x 640 layer no pixel lies farther than 320 from that segment, within the pen's 500, so
// the line whitens the whole layer.
void ClearLayer(platform::Bitmap& layer) { layer.Fill(platform::kWhite); }

// One pass per kind loads each tile once. GroundLayer is not cleared first, so a cell of another
// kind keeps its earlier pixels.
void DrawGround(Layers& layers, const world::World& world) {
  for (std::int32_t kind = 1; kind <= 3; ++kind) {
    layers.ImageIndex = kind;
    Getimg(layers);
    DrawOnCells(layers, layers.GroundLayer, world.GroundMap,
                [kind](std::int32_t ground) { return ground == kind; });
  }
}

// Grouped by direction to load four tiles only: directions 1 to 4 give images 8 to 11. Where
// living units share a cell, the later direction is drawn on top, whatever the slot order.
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

// With a ShipDir that is no direction, ImageIndex stays as the previous drawing step left it. The
// finish comes last and covers the ship where both share a cell.
void DrawShip(Layers& layers, const world::World& world) {
  ClearLayer(layers.ShipLayer);
  if (world::IsDirection(world.ShipDir)) layers.ImageIndex = kShipImage + world.ShipDir - 1;
  Getimg(layers);
  if (world.ShipLives > 0) DrawTileAtCell(layers, layers.ShipLayer, world.ShipX, world.ShipY);
  layers.ImageIndex = kFinishImage;
  Getimg(layers);
  DrawTileAtCell(layers, layers.ShipLayer, world.FinishX, world.FinishY);
}

// A ZoneBoth cell passes both tests and gets both marks, the ship's fire over the gun fire.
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

// Stacks the layers from the bottom up, so the order of calls decides what covers what. The layers
// must already be drawn; nothing here refreshes them.
void layerem(Layers& layers, const world::World& world) {
  ClearLayer(layers.ScreenLayer);
  DrawTransparent(layers.GroundLayer, layers.ScreenLayer, 0, 0);
  DrawTransparent(layers.UnitLayer, layers.ScreenLayer, 0, 0);
  DrawTransparent(layers.ShipLayer, layers.ScreenLayer, 0, 0);
  if (world.ZonesShown == world::ZonesVisible) {
    DrawTransparent(layers.ZoneLayer, layers.ScreenLayer, 0, 0);
  }
}

// M is not cleared: where ScreenLayer is still white, M keeps its previous pixel.
void UpdateM(Layers& layers, const world::World& world) {
  layerem(layers, world);
  DrawTransparent(layers.ScreenLayer, layers.M, 0, 0);
}

}  // namespace reference
