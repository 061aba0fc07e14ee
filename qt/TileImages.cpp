// Bitmaps as Qt images, and the built-in tile pictures.
#include "qt/TileImages.h"

#include <QFile>
#include <QPixmap>
#include <span>
#include <string>

#include "platform/Bmp.h"
#include "render/Tiles.h"

namespace qt {

namespace {

constexpr QRgb kOpaque = 0xFF000000;

// A tile enlarged to size x size, every pixel repeated, never blended.
QPixmap Enlarged(const QImage& tile, int size) {
  return QPixmap::fromImage(tile.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace

void CopyPixels(const platform::Bitmap& bitmap, QImage& image) {
  if (image.width() != bitmap.Width() || image.height() != bitmap.Height() ||
      image.format() != QImage::Format_RGB32) {
    image = QImage(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  }
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) line[x] = kOpaque | bitmap.At(x, y);
  }
}

QImage ToImage(const platform::Bitmap& bitmap) {
  QImage image;
  CopyPixels(bitmap, image);
  return image;
}

QImage TileImage(std::int32_t index) {
  const std::string path = render::TilePath(index);
  if (path.empty()) return {};
  QFile file(QString::fromStdString(":" + path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const platform::Bitmap tile = platform::DecodeBmp(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())));
  QImage image(tile.Width(), tile.Height(), QImage::Format_ARGB32);
  for (std::int32_t y = 0; y < tile.Height(); ++y) {
    for (std::int32_t x = 0; x < tile.Width(); ++x) {
      const platform::Pixel pixel = tile.At(x, y);
      image.setPixel(x, y, pixel == platform::kWhite ? 0u : (kOpaque | pixel));
    }
  }
  return image;
}

QIcon TileIcon(std::int32_t index) {
  const QImage tile = TileImage(index);
  if (tile.isNull()) return {};
  QIcon icon;
  for (int scale : {1, 2, 3}) icon.addPixmap(Enlarged(tile, tile.width() * scale));
  return icon;
}

QIcon WindowIcon() {
  const QImage ship = TileImage(render::TileIndex(render::TileKind::Ship, world::Top));
  QIcon icon;
  for (int size : {32, 48, 64}) icon.addPixmap(Enlarged(ship, size));
  return icon;
}

}  // namespace qt
