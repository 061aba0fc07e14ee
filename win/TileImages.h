// The tile pictures built into the program: decoded from the resources by the game's own BMP
// decoder, for the menu items' pictures.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Bitmap.h"

namespace win {

// The built-in tile of an image index 1..14; an empty bitmap for any other index.
platform::Bitmap TileImage(std::int32_t index);

// The tile of an image index as a menu item's picture: a 20 x 20 opaque bitmap, its white
// background kept white; nullptr for an index without a tile. The caller deletes it.
HBITMAP MenuPicture(std::int32_t index);

}  // namespace win
