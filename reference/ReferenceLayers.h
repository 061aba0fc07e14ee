// The straightforward drawing of the field, kept for the tests and the benchmarks only: every layer
// cleared and redrawn whole, every copy a plain pixel loop, every tile read and decoded afresh. The
// game's own render/ code must give exactly the same layers and picture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "world/World.h"

namespace reference {

// The tile table as the game's rules give it, written out here rather than taken from render/,
// so that a slip in the game's own table (two facings or the two marks swapped) shows up as a
// difference: ImageIndex, the file appended to the working folder, and what the tile shows.
struct Tile {
  std::int32_t index;
  const char* file;
  const char* shows;
};
inline constexpr Tile kTiles[] = {
    {1, "/Images/Ground/mud1.bmp", "ground kind 1"},
    {2, "/Images/Ground/mud2.bmp", "ground kind 2"},
    {3, "/Images/Ground/mud3.bmp", "ground kind 3"},
    {4, "/Images/Units/ShipR.bmp", "ship facing Right"},
    {5, "/Images/Units/ShipB.bmp", "ship facing Bottom"},
    {6, "/Images/Units/ShipL.bmp", "ship facing Left"},
    {7, "/Images/Units/ShipT.bmp", "ship facing Top"},
    {8, "/Images/Units/1GunR.bmp", "gun facing Right"},
    {9, "/Images/Units/1GunB.bmp", "gun facing Bottom"},
    {10, "/Images/Units/1GunL.bmp", "gun facing Left"},
    {11, "/Images/Units/1GunT.bmp", "gun facing Top"},
    {12, "/Images/Ground/Danger.bmp", "mark of gun fire"},
    {13, "/Images/Ground/OwnFire.bmp", "mark of the ship's fire"},
    {14, "/Images/Ground/Finish.bmp", "the finish"},
};
inline constexpr std::int32_t kTileCount = 14;
inline constexpr std::int32_t kShipImage = 4;  // + Direction - 1
inline constexpr std::int32_t kGunImage = 8;   // + Direction - 1
inline constexpr std::int32_t kDangerImage = 12;
inline constexpr std::int32_t kOwnFireImage = 13;
inline constexpr std::int32_t kFinishImage = 14;

// The file of an image index, empty outside 1..14.
std::string TilePath(std::int32_t index);

// The drawing bitmaps, drawn the plain way.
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
