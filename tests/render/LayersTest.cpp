// The composed picture, checked by its pixels: layer order, white skipped, the zone marks,
// the hidden zone layer, an off-grid finish, and a missing tile's error.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/Bmp.h"
#include "platform/Error.h"
#include "render/Layers.h"
#include "support/RecordingView.h"
#include "support/WorkingFolder.h"
#include "world/Zones.h"

namespace {

using namespace world;
using platform::Bitmap;
using testing_support::PutGun;
using testing_support::ShipAt;
using testing_support::WorkingFolder;

Bitmap Tile(std::int32_t index) {
  Bitmap tile;
  tile.LoadFromFile(std::string(TOVALEN_SOURCE_DIR) + render::TilePath(index));
  return tile;
}

// The 20 x 20 pixels of cell (x, y) of a picture.
Bitmap CellOf(const Bitmap& picture, std::int32_t x, std::int32_t y) {
  Bitmap cell(kCellSize, kCellSize);
  for (int py = 0; py < kCellSize; ++py) {
    for (int px = 0; px < kCellSize; ++px) {
      cell.Set(px, py, picture.At((x - 1) * kCellSize + px, (y - 1) * kCellSize + py));
    }
  }
  return cell;
}

// Tiles stacked bottom to top with white skipped.
Bitmap Stack(std::initializer_list<std::int32_t> indexes) {
  Bitmap cell(kCellSize, kCellSize);
  for (std::int32_t index : indexes) Tile(index).DrawTransparent(cell, 0, 0);
  return cell;
}

// A world on ground kind 2 everywhere, drawn and composed as the game does at start-up.
struct Scene {
  World world = ShipAt(20, 16, Top, 3, 5);
  render::Layers layers;

  Scene() {
    for (auto& column : world.GroundMap) column.fill(2);
    world.FinishX = 5;
    world.FinishY = 5;
  }
  const Bitmap& Draw() {
    render::CreateLayers(layers);
    render::DrawGround(layers, world);
    render::DrawUnits(layers, world);
    render::DrawShip(layers, world);
    RebuildZones(world);
    render::PaintZones(layers, world);
    render::UpdateM(layers, world);
    return layers.M;
  }
};

constexpr std::int32_t kMud2 = 2;

TEST(Layers, LayerOrderAndMarks) {
  Scene scene;
  PutGun(scene.world, 1, 10, 10, Right, 2);   // marks (11, 10), (12, 10)
  PutGun(scene.world, 2, 20, 16, Bottom, 1);  // under the ship
  PutGun(scene.world, 3, 20, 14, Left, 1);    // in the ship's fire
  PutGun(scene.world, 4, 19, 12, Right, 1);   // fires over (20, 12): both kinds of fire
  PutGun(scene.world, 5, 30, 30, Top, 1, 0);  // destroyed: not drawn
  PutGun(scene.world, 6, 31, 30, 0, 1);       // no direction: not drawn
  const Bitmap& m = scene.Draw();

  EXPECT_EQ(CellOf(m, 1, 1), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 10, 10), Stack({kMud2, render::kGunImage}));
  EXPECT_EQ(CellOf(m, 11, 10), Stack({kMud2, render::kDangerImage}));
  EXPECT_EQ(CellOf(m, 20, 16), Stack({kMud2, render::kGunImage + 1, render::kShipImage + 3}))
      << "the ship is drawn over the gun";
  EXPECT_EQ(CellOf(m, 20, 14), Stack({kMud2, render::kGunImage + 2, render::kOwnFireImage}))
      << "zone marks are drawn over guns";
  EXPECT_EQ(CellOf(m, 20, 12), Stack({kMud2, render::kDangerImage, render::kOwnFireImage}))
      << "both marks, the ship's on top";
  EXPECT_EQ(CellOf(m, 5, 5), Stack({kMud2, render::kFinishImage}));
  EXPECT_EQ(CellOf(m, 30, 30), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 31, 30), Stack({kMud2}));
}

TEST(Layers, HiddenZoneLayerIsKeptCurrent) {
  Scene scene;
  PutGun(scene.world, 1, 10, 10, Right, 1);
  scene.world.ZonesShown = ZonesHidden;
  const Bitmap& m = scene.Draw();
  EXPECT_EQ(CellOf(m, 11, 10), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 20, 15), Stack({kMud2}));
  EXPECT_EQ(CellOf(scene.layers.ZoneLayer, 11, 10), Stack({render::kDangerImage}));
  scene.world.ZonesShown = ZonesVisible;
  render::UpdateM(scene.layers, scene.world);
  EXPECT_EQ(CellOf(scene.layers.M, 11, 10), Stack({kMud2, render::kDangerImage}));
}

TEST(Layers, ShipWithoutLivesIsNotDrawnButTheFinishIs) {
  Scene scene;
  scene.world.ShipLives = 0;
  const Bitmap& m = scene.Draw();
  EXPECT_EQ(CellOf(m, 20, 16), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 20, 15), Stack({kMud2})) << "no ship, no ship's fire";
  EXPECT_EQ(CellOf(m, 5, 5), Stack({kMud2, render::kFinishImage}));
}

TEST(Layers, OffGridThingsAreClippedAway) {
  for (auto [finishX, finishY] :
       {std::pair{0, 0}, std::pair{-1, -1}, std::pair{INT_MIN, INT_MAX}, std::pair{41, 1}}) {
    Scene scene;
    scene.world.FinishX = finishX;
    scene.world.FinishY = finishY;
    PutGun(scene.world, 1, INT_MAX, INT_MIN, Right, 3);
    PutGun(scene.world, 2, 0, 0, Right, 3);
    const Bitmap& m = scene.Draw();
    Scene reference;
    reference.world.FinishX = -1000;
    reference.world.FinishY = -1000;
    EXPECT_EQ(m, reference.Draw()) << finishX << "," << finishY;
  }
}

TEST(Layers, ShipWithoutDirectionUsesTheLastImage) {
  Scene scene;
  scene.world.ShipDir = 0;
  PutGun(scene.world, 1, 1, 1, Top, 1);
  const Bitmap& m = scene.Draw();
  EXPECT_EQ(CellOf(m, 20, 16), Stack({kMud2, render::kGunImage + 3}))
      << "DrawUnits selected the upward gun last";
}

TEST(Layers, GetimgOutsideTheTableLoadsNothing) {
  render::Layers layers;
  render::CreateLayers(layers);
  layers.ImageIndex = 7;
  render::Getimg(layers);
  const Bitmap ship = layers.TileImage;
  for (std::int32_t index : {0, 15, -1, INT_MIN, INT_MAX}) {
    layers.ImageIndex = index;
    render::Getimg(layers);
    EXPECT_EQ(layers.TileImage, ship) << index;
  }
}

TEST(Layers, PictureIsNeverClearedWhiteLeavesWhatWasThere) {
  render::Layers layers;
  render::CreateLayers(layers);
  layers.M.Fill(0x123456);
  World w = ShipAt(3, 3, Top, 3, 1);
  w.FinishX = -1;
  render::UpdateM(layers, w);  // every layer still white
  EXPECT_EQ(layers.M.At(0, 0), 0x123456u);
  EXPECT_EQ(layers.M.At(799, 639), 0x123456u);
}

TEST(Layers, MissingTileGivesItsErrorAndLeavesLayersAsFarAsDrawn) {
  WorkingFolder folder;
  std::filesystem::remove(folder / "Images/Units/1GunB.bmp");
  Scene scene;
  PutGun(scene.world, 1, 10, 10, Right, 1);
  PutGun(scene.world, 2, 12, 12, Bottom, 1);
  render::CreateLayers(scene.layers);
  try {
    render::DrawUnits(scene.layers, scene.world);
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file \"" +
                                             (folder / "Images/Units/1GunB.bmp") +
                                             "\". No such file or directory");
  }
  EXPECT_EQ(CellOf(scene.layers.UnitLayer, 10, 10), Stack({render::kGunImage}))
      << "the right-facing guns were drawn before the failure";
  EXPECT_EQ(scene.layers.ImageIndex, render::kGunImage + 1);
}

TEST(Layers, TilesAreReadFromTheCurrentFolderOnEveryCall) {
  WorkingFolder folder;
  render::Layers layers;
  render::CreateLayers(layers);
  layers.ImageIndex = render::kFinishImage;
  render::Getimg(layers);
  EXPECT_EQ(layers.TileImage, Tile(render::kFinishImage));
  platform::SaveBmp24(Tile(render::kShipImage), folder / "Images/Ground/Finish.bmp");
  render::Getimg(layers);
  EXPECT_EQ(layers.TileImage, Tile(render::kShipImage));
}

}  // namespace
