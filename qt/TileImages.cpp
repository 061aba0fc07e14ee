// Bitmaps as Qt images, and the built-in tile pictures.
#include "qt/TileImages.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <span>
#include <string>
#include <utility>

#include "platform/Bmp.h"
#include "render/Tiles.h"

namespace qt {

namespace {

constexpr QRgb kOpaque = 0xFF000000;

// A tile shown at whatever size is asked, every pixel repeated, never blended. The pictures are
// made when they are first shown, at the size and pixel density of the screen they are shown
// on, and kept in Qt's pixmap cache like any icon's: made up front at every density a screen
// might have, they took half a megabyte for the menus alone.
class TileIconEngine : public QIconEngine {
 public:
  TileIconEngine(QImage tile, QList<QSize> sizes)
      : tile_(std::move(tile)), sizes_(std::move(sizes)) {}

  QIconEngine* clone() const override { return new TileIconEngine(tile_, sizes_); }

  QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    return sizes_;
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
    if (size.isEmpty()) return {};
    const QString key = QStringLiteral("tovalen-tile-%1-%2x%3-%4")
                            .arg(tile_.cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(static_cast<int>(mode));
    QPixmap shown;
    if (QPixmapCache::find(key, &shown)) return shown;
    shown = QPixmap::fromImage(tile_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Disabled and selected items get the style's own look, as any icon does.
    if (mode != QIcon::Normal) {
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, shown, &option);
      if (!generated.isNull()) shown = generated;
    }
    QPixmapCache::insert(key, shown);
    return shown;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal density = painter->device()->devicePixelRatio();
    QPixmap shown = pixmap(rect.size() * density, mode, state);
    shown.setDevicePixelRatio(density);
    painter->drawPixmap(rect.topLeft(), shown);
  }

 private:
  const QImage tile_;
  const QList<QSize> sizes_;
};

QIcon EnlargedIcon(std::int32_t index, QList<QSize> sizes) {
  QImage tile = TileImage(index);
  if (tile.isNull()) return {};
  return QIcon(new TileIconEngine(std::move(tile), std::move(sizes)));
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
  return EnlargedIcon(index, {QSize(render::kTileSize, render::kTileSize)});
}

QIcon WindowIcon() {
  return EnlargedIcon(render::TileIndex(render::TileKind::Ship, world::Top),
                      {QSize(32, 32), QSize(48, 48), QSize(64, 64)});
}

}  // namespace qt
