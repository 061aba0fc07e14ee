// The game's bitmaps as Qt images: the conversion of a platform::Bitmap's pixels, and the tile
// pictures built into the program (menu item pictures and the window icon).
#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>

#include "platform/Bitmap.h"

namespace qt {

// The bitmap's 0x00RRGGBB pixels as an opaque QImage of the same size (Format_RGB32).
QImage ToImage(const platform::Bitmap& bitmap);

// Copies the bitmap's pixels into image, which is reshaped to the bitmap's size when it differs.
void CopyPixels(const platform::Bitmap& bitmap, QImage& image);

// The built-in tile of an image index 1..14 (render::TilePath's file, decoded by our BMP
// decoder), white made transparent the way the game draws tiles; a null image for any other
// index.
QImage TileImage(std::int32_t index);

// The tile of an image index as a menu item picture: 20 x 20, and at any size a screen asks
// for (40 and 60 on high-density screens) enlarged pixel for pixel. A null icon for an index
// outside 1..14.
QIcon TileIcon(std::int32_t index);

// The window's icon: the ship facing up, enlarged pixel for pixel to 32, 48 and 64 (and to any
// other size asked for).
QIcon WindowIcon();

}  // namespace qt
