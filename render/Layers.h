// The drawing of the field: tile images read from disk, five off-screen layers composed in a
// fixed order, and the picture control's own pixels. Every copy skips white pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "render/LayerCache.h"
#include "world/World.h"

namespace render {

inline constexpr std::int32_t kPictureWidth = world::kPictureWidth;
inline constexpr std::int32_t kPictureHeight = world::kPictureHeight;
inline constexpr std::int32_t kTileCount = 14;
static_assert(kPictureWidth == kLayerWidth && kPictureHeight == kLayerHeight);

// ImageIndex values of the tile table.
inline constexpr std::int32_t kShipImage = 4;  // + Direction - 1
inline constexpr std::int32_t kGunImage = 8;   // + Direction - 1
inline constexpr std::int32_t kDangerImage = 12;
inline constexpr std::int32_t kOwnFireImage = 13;
inline constexpr std::int32_t kFinishImage = 14;

struct Layers {
  platform::Bitmap TileImage;    // the tile most recently loaded by Getimg
  platform::Bitmap ScreenLayer;  // the composition, copied onto M
  platform::Bitmap GroundLayer;
  platform::Bitmap UnitLayer;                         // live guns
  platform::Bitmap ShipLayer;                         // the ship and the finish
  platform::Bitmap ZoneLayer;                         // fire-zone marks
  platform::Bitmap M{kPictureWidth, kPictureHeight};  // the picture control; never cleared
  std::int32_t ImageIndex = 0;
  // What the functions below remember between calls to redraw only what changed. The bitmaps
  // above may still be changed from outside: the functions notice it by their Version().
  LayerCache Cache;
};

// Creates the drawing bitmaps: TileImage at 20 x 20, the five layers at 800 x 640, all white.
void CreateLayers(Layers& layers);

// The tile file of an image index 1..14, relative to the working directory, e.g.
// "/Images/Ground/mud1.bmp"; empty for any other index.
std::string TilePath(std::int32_t index);

// Loads the tile of ImageIndex into TileImage, reading the file anew from the current working
// directory. An index outside 1..14 loads nothing. Throws the bitmap's loading errors.
void Getimg(Layers& layers);

// Paints a whole layer white with one 1000-pixel-wide white line from (0, 320) to (800, 320).
void ClearLayer(platform::Bitmap& layer);

// Paints the ground tiles of kind 1, 2, 3 over GroundLayer (not cleared first).
void DrawGround(Layers& layers, const world::World& world);
// Clears UnitLayer and draws each live gun with a direction 1..4, by direction.
void DrawUnits(Layers& layers, const world::World& world);
// Clears ShipLayer; draws the ship while it has lives, then always the finish.
void DrawShip(Layers& layers, const world::World& world);
// Clears ZoneLayer and paints the gun-fire marks, then the ship's-fire marks over them.
void PaintZones(Layers& layers, const world::World& world);
// Clears ScreenLayer and copies ground, guns, ship and, when ZonesShown is 2, zones onto it.
void layerem(Layers& layers, const world::World& world);
// layerem, then ScreenLayer onto M.
void UpdateM(Layers& layers, const world::World& world);

}  // namespace render
