// Our own BMP codec: the decoder behind Bitmap::LoadFromFile and a 24-bit encoder for the tile
// generator and picture dumps. Decoding ourselves keeps the player's error messages exact.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace platform {

// Decodes a whole BMP file held in memory: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel
// (16 and 32 also with bit-field masks), bottom-up and top-down, with the core (12-byte) or an
// info header (40 bytes or longer). Zero bytes give an empty bitmap.
// The palette holds the colours the header declares (all 2^bits when it declares none), at
// most as many as fit before the pixel data; indices past it give black.
// Throws InvalidBitmapError for anything that is not such a bitmap: no "BM" signature, an
// unknown header, compression or bit depth, planes other than 1, a width or height of zero or
// less (a negative height means top-down rows), a side over 16384 pixels or over 2^26 pixels in
// all, or pixel data said to start inside the headers. Throws StreamReadError when a file that
// starts with "BM" is cut short anywhere: headers, palette or pixel data (the last row's
// padding may be missing).
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);

// Encodes a bitmap as an uncompressed bottom-up 24-bit BMP. An empty bitmap encodes as zero
// bytes, which DecodeBmp reads back as an empty bitmap.
std::vector<std::uint8_t> EncodeBmp24(const Bitmap& bitmap);

// Writes EncodeBmp24 of bitmap to path with WriteFileAtomic; throws InOutError on failure.
void SaveBmp24(const Bitmap& bitmap, const std::string& path);

}  // namespace platform
