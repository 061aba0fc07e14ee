// The drawing of the field. Each drawing routine below is the game's own sequence of tile reads
// and draws, written once; a painter records each draw in the layer's cells, and from the cells
// before and after it follows which cells changed. layerem and UpdateM then compose only those
// cells, so a turn that moves the ship composes a dozen cells, not the whole field.
#include "render/Layers.h"

#include <algorithm>
#include <utility>

#include "platform/System.h"

namespace render {

namespace {

CellPixels CellOf(platform::Bitmap& layer, std::size_t cell) {
  return {layer.Pixels().data() + CellStart(cell), world::kPictureWidth};
}

void FillWhite(CellPixels cell) {
  for (std::size_t row = 0; row < std::size_t{kCell}; ++row) {
    std::fill_n(cell.to + row * cell.stride, kCell, platform::kWhite);
  }
}

bool HasWhite(const platform::Bitmap& tile) {
  return std::find(tile.Pixels().begin(), tile.Pixels().end(), platform::kWhite) !=
         tile.Pixels().end();
}

}  // namespace

// One drawing of a tile layer: the layer cleared, then tiles read and drawn one after another.
// The layer keeps its cell form while every tile is one cell in size and takes pixels of its
// own from the first tile that is not. Finish notes the cells whose pixels may differ from
// before.
class LayerPainter {
 public:
  LayerPainter(Layers& layers, TileLayer& layer, CellArray<bool>& changed)
      : layers_(layers), layer_(layer), changed_(changed) {
    std::swap(before_.tiles, layer_.tiles);
    before_.tileCount = std::exchange(layer_.tileCount, 0);
    before_.shown = layer_.shown;
    beforeWhole_ = layer_.whole.has_value();
    layer_.shown.fill(0);
    layer_.whole.reset();
  }

  // ImageIndex := index, Getimg; the tile read is the one the next draws draw.
  void Load(std::int32_t index) {
    layers_.imageIndex_ = index;
    Read();
  }

  // Getimg with ImageIndex as it is.
  void Read() {
    Getimg(layers_);
    const platform::Bitmap& tile = layers_.tileImage_;
    layer_.tiles[static_cast<std::size_t>(layer_.tileCount++)] = tile;
    if (!IsCellSized(tile) && !layer_.whole && layers_.created_) MakeWhole();
  }

  // The tile read last, at cell (x, y); off the grid it is not seen.
  void Draw(std::int32_t x, std::int32_t y) {
    if (!layers_.created_) return;
    const std::int32_t tile = layer_.tileCount - 1;
    if (layer_.whole) {
      layer_.tiles[static_cast<std::size_t>(tile)].DrawTransparent(*layer_.whole, CellPixel(x),
                                                                   CellPixel(y));
    } else if (world::InGrid(x, y)) {
      layer_.shown[CellIndex(x, y)] |= static_cast<std::uint8_t>(1u << tile);
    }
  }

  void Finish() {
    if (beforeWhole_ || layer_.whole) {
      changed_.fill(true);
      return;
    }
    // Tiles whose pixels are not those drawn before under the same number.
    std::uint32_t newTiles = 0;
    for (std::int32_t i = 0; i < TileLayer::kMostTiles; ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (i >= layer_.tileCount || i >= before_.tileCount ||
          layer_.tiles[at] != before_.tiles[at]) {
        newTiles |= 1u << i;
      }
    }
    for (std::size_t cell = 0; cell < changed_.size(); ++cell) {
      const std::uint32_t before = before_.shown[cell];
      const std::uint32_t now = layer_.shown[cell];
      if (before != now || ((before | now) & newTiles) != 0) changed_[cell] = true;
    }
  }

 private:
  // The layer's pixels from its cells so far; the tile just read has not been drawn yet.
  void MakeWhole() {
    platform::Bitmap whole(world::kPictureWidth, world::kPictureHeight);
    for (std::size_t cell = 0; cell < changed_.size(); ++cell) {
      DrawCellOver(layer_, cell, CellOf(whole, cell));
    }
    layer_.whole = std::move(whole);
  }

  Layers& layers_;
  TileLayer& layer_;
  CellArray<bool>& changed_;
  TileLayer before_;
  bool beforeWhole_ = false;
};

// One drawing over the ground layer. A cell takes a new tile's pixels as they are where the
// tile has no white or the cell was white; anything else gives the layer pixels of its own.
class GroundPainter {
 public:
  GroundPainter(Layers& layers, GroundLayer& ground, CellArray<bool>& changed)
      : layers_(layers), ground_(ground), changed_(changed) {}

  void Load(std::int32_t index) {
    layers_.imageIndex_ = index;
    Getimg(layers_);
    const platform::Bitmap& tile = layers_.tileImage_;
    current_ = 0;
    if (!layers_.created_ || ground_.whole || tile.Empty()) return;
    if (!IsCellSized(tile)) {
      MakeWhole();
      return;
    }
    const auto known = std::find(ground_.tiles.begin(), ground_.tiles.end(), tile);
    const auto number = static_cast<std::size_t>(known - ground_.tiles.begin()) + 1;
    if (number > GroundLayer::kMostTiles) {
      MakeWhole();
      return;
    }
    if (known == ground_.tiles.end()) ground_.tiles.push_back(tile);
    current_ = static_cast<std::uint8_t>(number);
    solid_ = !HasWhite(tile);
  }

  void Draw(std::int32_t x, std::int32_t y) {
    if (!layers_.created_) return;
    if (ground_.whole) {
      layers_.tileImage_.DrawTransparent(*ground_.whole, CellPixel(x), CellPixel(y));
      return;
    }
    if (current_ == 0 || !world::InGrid(x, y)) return;
    std::uint8_t& cell = ground_.cells[CellIndex(x, y)];
    if (cell == current_) return;
    if (solid_ || cell == 0) {
      cell = current_;
      changed_[CellIndex(x, y)] = true;
      return;
    }
    MakeWhole();
    Draw(x, y);
  }

  // Forgets the tiles no cell shows any more.
  void Finish() {
    if (ground_.whole) {
      changed_.fill(true);
      return;
    }
    std::array<std::uint8_t, GroundLayer::kMostTiles + 1> renumbered{};
    std::vector<platform::Bitmap> kept;
    for (std::uint8_t& cell : ground_.cells) {
      if (cell == 0) continue;
      if (renumbered[cell] == 0) {
        kept.push_back(std::move(ground_.tiles[cell - 1u]));
        renumbered[cell] = static_cast<std::uint8_t>(kept.size());
      }
      cell = renumbered[cell];
    }
    ground_.tiles = std::move(kept);
  }

 private:
  void MakeWhole() {
    platform::Bitmap whole(world::kPictureWidth, world::kPictureHeight);
    for (std::size_t cell = 0; cell < changed_.size(); ++cell) {
      CopyGroundCell(ground_, cell, CellOf(whole, cell));
    }
    ground_.whole = std::move(whole);
    ground_.tiles.clear();
    ground_.cells.fill(0);
    current_ = 0;
  }

  Layers& layers_;
  GroundLayer& ground_;
  CellArray<bool>& changed_;
  std::uint8_t current_ = 0;  // the tile read last, by its number in ground_.tiles; 0 for none
  bool solid_ = false;
};

namespace {

// Runs a drawing; when a tile read fails the layer keeps what was drawn before it.
template <typename Painter, typename Steps>
void Paint(Painter& painter, Steps steps) {
  try {
    steps(painter);
  } catch (...) {
    painter.Finish();
    throw;
  }
  painter.Finish();
}

}  // namespace

void CreateLayers(Layers& layers) {
  layers.created_ = true;
  layers.tileImage_.Reset(kTileSize, kTileSize);
  layers.ground_ = GroundLayer();
  layers.units_ = TileLayer();
  layers.ship_ = TileLayer();
  layers.zones_ = TileLayer();
  layers.screen_ = Composition();
  layers.changed_.fill(true);
  layers.zonesChanged_.fill(true);
  // A white composition leaves M as it is: M has nothing to receive.
  layers.toPicture_.fill(false);
}

void Getimg(Layers& layers) {
  const TileFacts* tile = TileOf(layers.imageIndex_);
  if (tile == nullptr) return;
  layers.tileImage_.LoadFromFile(platform::CurrentFolder() + tile->file);
}

void DrawGround(Layers& layers, const world::World& world) {
  GroundPainter painter(layers, layers.ground_, layers.changed_);
  Paint(painter, [&](GroundPainter& ground) {
    for (std::int32_t kind = 1; kind <= 3; ++kind) {
      ground.Load(TileIndex(TileKind::Ground, kind));
      for (std::int32_t x = 1; x <= world::kColumns; ++x) {
        for (std::int32_t y = 1; y <= world::kRows; ++y) {
          if (world.GroundMap[x][y] == kind) ground.Draw(x, y);
        }
      }
    }
  });
}

void DrawUnits(Layers& layers, const world::World& world) {
  LayerPainter painter(layers, layers.units_, layers.changed_);
  Paint(painter, [&](LayerPainter& units) {
    for (std::int32_t d = world::Right; d <= world::Top; ++d) {
      units.Load(TileIndex(TileKind::Gun, d));
      for (std::int32_t s = 1; s <= world::kSlots; ++s) {
        if (world.UnitAlive[s] == 1 && world.UnitDir[s] == d)
          units.Draw(world.UnitX[s], world.UnitY[s]);
      }
    }
  });
}

void DrawShip(Layers& layers, const world::World& world) {
  LayerPainter painter(layers, layers.ship_, layers.changed_);
  Paint(painter, [&](LayerPainter& ship) {
    // Without a direction the ship is drawn with whatever tile was selected last.
    if (world::IsDirection(world.ShipDir)) {
      ship.Load(TileIndex(TileKind::Ship, world.ShipDir));
    } else {
      ship.Read();
    }
    if (world.ShipLives > 0) ship.Draw(world.ShipX, world.ShipY);
    ship.Load(TileIndex(TileKind::Finish));
    ship.Draw(world.FinishX, world.FinishY);
  });
}

void PaintZones(Layers& layers, const world::World& world) {
  LayerPainter painter(layers, layers.zones_, layers.zonesChanged_);
  Paint(painter, [&](LayerPainter& zones) {
    zones.Load(TileIndex(TileKind::DangerMark));
    for (std::int32_t x = 1; x <= world::kColumns; ++x) {
      for (std::int32_t y = 1; y <= world::kRows; ++y) {
        if (world::UnderGunFire(world.ZoneMap[x][y])) zones.Draw(x, y);
      }
    }
    zones.Load(TileIndex(TileKind::OwnFireMark));
    for (std::int32_t x = 1; x <= world::kColumns; ++x) {
      for (std::int32_t y = 1; y <= world::kRows; ++y) {
        if (world::UnderShipFire(world.ZoneMap[x][y])) zones.Draw(x, y);
      }
    }
  });
}

void layerem(Layers& layers, const world::World& world) {
  if (!layers.created_) return;
  Composition& screen = layers.screen_;
  const bool zonesShown = world.ZonesShown == world::ZonesVisible;
  const bool zonesToggled = zonesShown != screen.zonesShown;
  // A cell of the composition changes where a layer it shows changed, and where the zone layer
  // appears or disappears over marks it shows now or showed in the last composition.
  for (std::size_t cell = 0; cell < layers.toPicture_.size(); ++cell) {
    const bool zonesSeen = zonesShown || screen.zonesShown;
    if (layers.changed_[cell] || (layers.zonesChanged_[cell] && zonesSeen) ||
        (zonesToggled &&
         (ShowsAnything(layers.zones_, cell) || ShowsAnything(screen.zones, cell)))) {
      layers.toPicture_[cell] = true;
    }
  }
  screen.ground = layers.ground_;
  screen.units = layers.units_;
  screen.ship = layers.ship_;
  screen.zones = layers.zones_;
  screen.zonesShown = zonesShown;
  layers.changed_.fill(false);
  layers.zonesChanged_.fill(false);
}

void UpdateM(Layers& layers, const world::World& world) {
  layerem(layers, world);
  if (!layers.created_) return;
  // Copying the composition onto M again where it did not change would leave M as it is.
  CellComposer composer(layers.screen_, layers.stacks_);
  platform::Pixel* picture = layers.picture_.Pixels().data();
  for (std::size_t cell = 0; cell < layers.toPicture_.size(); ++cell) {
    if (!layers.toPicture_[cell]) continue;
    const platform::Pixel* composed = composer.Compose(cell);
    for (std::size_t row = 0; row < std::size_t{kCell}; ++row) {
      platform::DrawTransparentRow(composed + row * kCell,
                                   picture + CellStart(cell) + row * world::kPictureWidth, kCell);
    }
    layers.toPicture_[cell] = false;
    layers.WidenPictureChange(cell);
  }
}

void Layers::WidenPictureChange(std::size_t cell) {
  const std::int32_t left = static_cast<std::int32_t>(cell / world::kRows) * kCell;
  const std::int32_t top = static_cast<std::int32_t>(cell % world::kRows) * kCell;
  platform::PixelRect& change = pictureChange_;
  if (change.right <= change.left) {
    change = {left, top, left + kCell, top + kCell};
    return;
  }
  change.left = std::min(change.left, left);
  change.top = std::min(change.top, top);
  change.right = std::max(change.right, left + kCell);
  change.bottom = std::max(change.bottom, top + kCell);
}

platform::PixelRect Layers::TakePictureChange() {
  const platform::PixelRect change = pictureChange_;
  pictureChange_ = {};
  return change;
}

platform::Bitmap Layers::Pixels(LayerName which) const {
  platform::Bitmap pixels;
  CopyPixels(which, pixels);
  return pixels;
}

void Layers::CopyPixels(LayerName which, platform::Bitmap& to) const {
  if (!created_) {
    to.Reset(0, 0);
    return;
  }
  // Every pixel is written below: a bitmap of the right size is not cleared first.
  if (to.Width() != world::kPictureWidth || to.Height() != world::kPictureHeight) {
    to.Reset(world::kPictureWidth, world::kPictureHeight);
  }
  const bool tileLayer = which != LayerName::Screen && which != LayerName::Ground;
  CellComposer composer(screen_, stacks_);
  for (std::size_t cell = 0; cell < changed_.size(); ++cell) {
    const CellPixels at = CellOf(to, cell);
    if (tileLayer) FillWhite(at);
    switch (which) {
      case LayerName::Screen: {
        const platform::Pixel* composed = composer.Compose(cell);
        for (std::size_t row = 0; row < std::size_t{kCell}; ++row) {
          std::copy_n(composed + row * kCell, kCell, at.to + row * at.stride);
        }
        break;
      }
      case LayerName::Ground:
        CopyGroundCell(ground_, cell, at);
        break;
      case LayerName::Unit:
        DrawCellOver(units_, cell, at);
        break;
      case LayerName::Ship:
        DrawCellOver(ship_, cell, at);
        break;
      case LayerName::Zone:
        DrawCellOver(zones_, cell, at);
        break;
    }
  }
}

}  // namespace render
