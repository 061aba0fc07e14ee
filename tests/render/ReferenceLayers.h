// The straightforward drawing of the field, kept for tests only: every layer cleared and redrawn
// whole, every copy a plain pixel loop, every tile read and decoded afresh. The game's own
// render/ code must give exactly the same layers and picture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "world/World.h"

namespace reference {

// The same bitmaps as render::Layers, drawn the plain way.
struct Layers {
  platform::Bitmap TileImage;
  platform::Bitmap ScreenLayer;
  platform::Bitmap GroundLayer;
  platform::Bitmap UnitLayer;
  platform::Bitmap ShipLayer;
  platform::Bitmap ZoneLayer;
  platform::Bitmap M{800, 640};
  std::int32_t ImageIndex = 0;
};

// Copies source onto target at (x, y) pixel by pixel, skipping white, clipped to the target.
void DrawTransparent(const platform::Bitmap& source, platform::Bitmap& target, std::int64_t x,
                     std::int64_t y);

// Reads the whole file and decodes it, with Bitmap::LoadFromFile's errors.
void LoadFromFile(platform::Bitmap& bitmap, const std::string& path);

void CreateLayers(Layers& layers);
void Getimg(Layers& layers);
void ClearLayer(platform::Bitmap& layer);
void DrawGround(Layers& layers, const world::World& world);
void DrawUnits(Layers& layers, const world::World& world);
void DrawShip(Layers& layers, const world::World& world);
void PaintZones(Layers& layers, const world::World& world);
void layerem(Layers& layers, const world::World& world);
void UpdateM(Layers& layers, const world::World& world);

}  // namespace reference
