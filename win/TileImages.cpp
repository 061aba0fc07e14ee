// The built-in tile pictures.
#include "win/TileImages.h"

#include <cstring>
#include <span>

#include "platform/Bmp.h"
#include "platform/Error.h"
#include "render/Tiles.h"

namespace win {

// Decodes a built-in tile from the program's resources and, for menus, copies it into a GDI
// bitmap. An unknown index, an absent resource and data the decoder rejects all end as an empty
// bitmap, which MenuPicture turns into nullptr, so the menu item simply goes without a picture.
platform::Bitmap TileImage(std::int32_t index) {
  if (render::TileOf(index) == nullptr) return {};
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(index), RT_RCDATA);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  try {
    return platform::DecodeBmp(std::span<const std::uint8_t>(
        static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found)));
  } catch (const platform::Error&) {
    return {};
  }
}

HBITMAP MenuPicture(std::int32_t index) {
  const platform::Bitmap tile = TileImage(index);
  if (tile.Empty()) return nullptr;
  // A top-down 32-bit section. A menu reads its alpha, so every pixel is made opaque.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = tile.Width();
  info.bmiHeader.biHeight = -tile.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The pixel memory at bits belongs to the bitmap and goes when it is deleted.
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  // Rows of 32-bit pixels need no padding, so one index serves both sides; 0x00FF8040 is stored as
  // 0xFFFF8040.
  for (std::size_t i = 0; i < tile.Pixels().size(); ++i) pixels[i] = 0xFF000000u | tile.Pixels()[i];
  return bitmap;
}

}  // namespace win
