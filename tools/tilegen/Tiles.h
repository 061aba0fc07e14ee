// The game's tile images drawn in code: three mud grounds, the ship and the gun in their four
// facings, the two fire marks and the finish. tovalen-tilegen writes them under Images/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "render/Tiles.h"

namespace tilegen {

using render::kTileSize;

struct NamedTile {
  // Where the game loads the tile from, relative to its working directory, with '/' between
  // folders: "Images/Ground/mud1.bmp", "Images/Units/ShipR.bmp", ...
  std::string path;
  platform::Bitmap bitmap;
};

// The tiles of the table render/Tiles.def, in its order, each kTileSize x kTileSize, with the same
// pixels on every call and every platform. White is transparent when the game draws a tile, so:
// - Images/Ground/mud1..3.bmp (the ground) contain no white pixel;
// - Images/Units/Ship{R,B,L,T}.bmp and 1Gun{R,B,L,T}.bmp (the figures, facing right, bottom,
//   left, top) and Images/Ground/Danger.bmp and OwnFire.bmp (the fire marks) are drawn on white;
// - Images/Ground/Finish.bmp contains no white pixel, so it covers its cell whole.
// The bottom, left and top facings are the right facing turned a quarter, half and three
// quarters of a turn clockwise.
std::vector<NamedTile> GenerateTiles();

}  // namespace tilegen
