// The drawing of the field: tile images read from disk, four layers (ground, guns, ship and
// finish, fire-zone marks) composed in a fixed order into the screen layer, and the picture
// control M that receives the composition. Every copy skips white pixels. The layers are kept
// cell by cell (render/LayerCells.h) and belong to this folder; only M is a bitmap. Anyone else
// reads their pixels through Layers' accessors.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "render/LayerCells.h"
#include "render/Tiles.h"
#include "world/World.h"

namespace render {

// The picture's size, as the grid gives it.
inline constexpr std::int32_t kPictureWidth = world::kPictureWidth;
inline constexpr std::int32_t kPictureHeight = world::kPictureHeight;

enum class LayerName { Screen, Ground, Unit, Ship, Zone };

class Layers {
 public:
  // The picture control, 800 x 640, white at first and never cleared.
  const platform::Bitmap& Picture() const { return picture_; }
  // The tile most recently loaded by Getimg: 20 x 20 white after CreateLayers, empty before.
  const platform::Bitmap& TileImage() const { return tileImage_; }
  // The part of M that UpdateM has written since the latest call, made empty again; anything
  // outside it is as it was then.
  platform::PixelRect TakePictureChange();
  // Which tile Getimg loads.
  std::int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(std::int32_t index) { imageIndex_ = index; }

  // The pixels a layer holds, made afresh: 800 x 640, or 0 x 0 before CreateLayers.
  platform::Bitmap Pixels(LayerName which) const;
  // The same into `to`, reusing its storage.
  void CopyPixels(LayerName which, platform::Bitmap& to) const;

 private:
  friend void CreateLayers(Layers& layers);
  friend void Getimg(Layers& layers);
  friend void DrawGround(Layers& layers, const world::World& world);
  friend void DrawUnits(Layers& layers, const world::World& world);
  friend void DrawShip(Layers& layers, const world::World& world);
  friend void PaintZones(Layers& layers, const world::World& world);
  friend void layerem(Layers& layers, const world::World& world);
  friend void UpdateM(Layers& layers, const world::World& world);
  friend class LayerPainter;

  void WidenPictureChange(std::size_t cell);
  friend class GroundPainter;

  bool created_ = false;
  platform::Bitmap tileImage_;
  std::int32_t imageIndex_ = 0;
  GroundLayer ground_;
  TileLayer units_;
  TileLayer ship_;
  TileLayer zones_;
  Composition screen_;
  // Cells whose pixels may have changed since the latest layerem: in the ground, gun or ship
  // layer, and in the zone layer.
  CellArray<bool> changed_{};
  CellArray<bool> zonesChanged_{};
  // Cells of the composition that M has not received yet.
  CellArray<bool> toPicture_{};
  // The cells UpdateM has written onto M since the latest TakePictureChange, in pixels.
  platform::PixelRect pictureChange_;
  platform::Bitmap picture_{world::kPictureWidth, world::kPictureHeight};
  // Room for the stacks a composition of many cells keeps (CellComposer), so that drawing the
  // whole field allocates nothing; it holds nothing between drawings.
  mutable std::vector<platform::Pixel> stacks_;
};

// Creates the layers (all white) and TileImage (20 x 20 white); M is left as it is.
void CreateLayers(Layers& layers);

// Loads the tile of ImageIndex into TileImage, reading the file anew from the current working
// directory. An index outside 1..14 loads nothing. Throws the bitmap's loading errors.
void Getimg(Layers& layers);

// Each drawing below reads its tiles with Getimg as it goes; a read that fails throws and leaves
// the layer as far as it was drawn.

// Paints the ground tiles of kind 1, 2, 3 over the ground layer (not cleared first).
void DrawGround(Layers& layers, const world::World& world);
// Clears the gun layer and draws each live gun with a direction 1..4, by direction.
void DrawUnits(Layers& layers, const world::World& world);
// Clears the ship layer; draws the ship while it has lives, then always the finish.
void DrawShip(Layers& layers, const world::World& world);
// Clears the zone layer and paints the gun-fire marks, then the ship's-fire marks over them.
void PaintZones(Layers& layers, const world::World& world);
// Composes the screen layer: ground, guns, ship and, when ZonesShown is 2, zones.
void layerem(Layers& layers, const world::World& world);
// layerem, then the screen layer onto M.
void UpdateM(Layers& layers, const world::World& world);

}  // namespace render
