// The composition as a Qt programmer would write it, to measure ours against: the four layers
// of the 750-gun level as premultiplied ARGB images with white made transparent once, then per
// picture the destination cleared and the four layers drawn over it with QPainter.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <array>

#include "BenchLevels.h"
#include "render/Layers.h"
#include "world/Zones.h"

namespace {

// A layer as an image: white transparent, every other colour opaque.
QImage Transparent(const platform::Bitmap& layer) {
  QImage image(layer.Width(), layer.Height(), QImage::Format_ARGB32_Premultiplied);
  for (std::int32_t y = 0; y < layer.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (std::int32_t x = 0; x < layer.Width(); ++x) {
      const platform::Pixel pixel = layer.At(x, y);
      line[x] = pixel == platform::kWhite ? 0u : 0xFF000000u | pixel;
    }
  }
  return image;
}

void BM_QPainterComposition(benchmark::State& state) {
  world::World world = bench::Game(world::kSlots).form.World();
  render::Layers layers;
  render::CreateLayers(layers);
  render::DrawGround(layers, world);
  render::DrawUnits(layers, world);
  render::DrawShip(layers, world);
  world::RebuildZones(world);
  render::PaintZones(layers, world);
  const std::array<QImage, 4> images = {Transparent(layers.Pixels(render::LayerName::Ground)),
                                        Transparent(layers.Pixels(render::LayerName::Unit)),
                                        Transparent(layers.Pixels(render::LayerName::Ship)),
                                        Transparent(layers.Pixels(render::LayerName::Zone))};
  QImage screen(world::kPictureWidth, world::kPictureHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    screen.fill(Qt::transparent);
    QPainter painter(&screen);
    for (const QImage& image : images) painter.drawImage(0, 0, image);
    painter.end();
    benchmark::DoNotOptimize(screen.constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_QPainterComposition);

}  // namespace
