// Our own BMP codec: the decoder behind Bitmap::LoadFromFile and a 24-bit encoder for the tile
// generator and picture dumps. Decoding ourselves keeps the player's error messages exact.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace platform {

// Decodes a whole BMP file held in memory: uncompressed 1, 4, 8, 24 and 32 bits per pixel,
// bottom-up and top-down, with the core (12-byte) or an info header (40 bytes or longer).
// Zero bytes give an empty bitmap. Throws InvalidBitmapError for anything that is not such a
// bitmap and StreamReadError when the pixel data is cut short.
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);

// Encodes a bitmap as an uncompressed bottom-up 24-bit BMP.
std::vector<std::uint8_t> EncodeBmp24(const Bitmap& bitmap);

// Writes EncodeBmp24 of bitmap to path; throws InOutError on failure.
void SaveBmp24(const Bitmap& bitmap, const std::string& path);

}  // namespace platform
