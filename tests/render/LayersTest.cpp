// The composed picture, checked by its pixels: layer order, white skipped, the zone marks,
// the hidden zone layer, an off-grid finish, and a missing tile's error; and the game's tile
// table pinned against the table written out in ReferenceLayers.h.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/Bmp.h"
#include "platform/Error.h"
#include "reference/ReferenceLayers.h"
#include "render/Layers.h"
#include "render/Tiles.h"
#include "support/RecordingView.h"
#include "support/WorkingFolder.h"
#include "world/Zones.h"

namespace {

using namespace world;
using platform::Bitmap;
using testing_support::PutGun;
using testing_support::ShipAt;
using testing_support::WorkingFolder;

// Draws small worlds with the render functions and compares cells of the result with tiles stacked
// by hand. Scene::Draw runs the full sequence from empty layers to the picture, CellOf cuts out
// one cell, and Stack builds what that cell should hold. The expected tiles come from the source
// folder through the reference table, so they stay the same when a test changes files in its
// WorkingFolder. Tests of single steps call the render functions directly, and the last one
// compares the game's tile table with the reference entry by entry.
Bitmap Tile(std::int32_t index) {
  Bitmap tile;
  tile.LoadFromFile(std::string(TOVALEN_SOURCE_DIR) + reference::TilePath(index));
  return tile;
}

// The 20 x 20 pixels of cell (x, y) of a picture.
Bitmap CellOf(const Bitmap& picture, std::int32_t x, std::int32_t y) {
  Bitmap cell(kCellSize, kCellSize);
  for (int py = 0; py < kCellSize; ++py) {
    for (int px = 0; px < kCellSize; ++px) {
      // Cells count from 1 and pixels from 0: cell (20, 16) starts at pixel (380, 300).
      cell.Set(px, py, picture.At((x - 1) * kCellSize + px, (y - 1) * kCellSize + py));
    }
  }
  return cell;
}

// Tiles stacked bottom to top with white skipped.
Bitmap Stack(std::initializer_list<std::int32_t> indexes) {
  Bitmap cell(kCellSize, kCellSize);
  // The order of the list matters, as each tile covers the ones before it except where it is
  // white.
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
    // The order matters. DrawShip may use the image DrawUnits selected last, PaintZones draws the
    // zones RebuildZones has just worked out, and UpdateM comes last because it brings the layers
    // into the picture.
    render::CreateLayers(layers);
    render::DrawGround(layers, world);
    render::DrawUnits(layers, world);
    render::DrawShip(layers, world);
    RebuildZones(world);
    render::PaintZones(layers, world);
    render::UpdateM(layers, world);
    return layers.Picture();
  }
};

// The tile index that the scene's ground kind 2 is drawn with, and so the bottom of the expected
// stacks.
constexpr std::int32_t kMud2 = 2;

TEST(Layers, LayerOrderAndMarks) {
  Scene scene;
  // The arguments after the world are slot, column, row, direction and range; a further 0 marks
  // the gun as destroyed.
  PutGun(scene.world, 1, 10, 10, Right, 2);   // marks (11, 10), (12, 10)
  PutGun(scene.world, 2, 20, 16, Bottom, 1);  // under the ship
  PutGun(scene.world, 3, 20, 14, Left, 1);    // in the ship's fire
  PutGun(scene.world, 4, 19, 12, Right, 1);   // fires over (20, 12): both kinds of fire
  PutGun(scene.world, 5, 30, 30, Top, 1, 0);  // destroyed: not drawn
  PutGun(scene.world, 6, 31, 30, 0, 1);       // no direction: not drawn
  const Bitmap& m = scene.Draw();

  EXPECT_EQ(CellOf(m, 1, 1), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 10, 10), Stack({kMud2, reference::kGunImage}));
  EXPECT_EQ(CellOf(m, 11, 10), Stack({kMud2, reference::kDangerImage}));
  // The four facings follow one another as Right, Bottom, Left, Top, so + 1 is the gun facing down
  // and + 3 the ship facing up.
  EXPECT_EQ(CellOf(m, 20, 16), Stack({kMud2, reference::kGunImage + 1, reference::kShipImage + 3}))
      << "the ship is drawn over the gun";
  EXPECT_EQ(CellOf(m, 20, 14), Stack({kMud2, reference::kGunImage + 2, reference::kOwnFireImage}))
      << "zone marks are drawn over guns";
  // Gun 4 stands at (19, 12) and reaches one cell to the right, while the ship at (20, 16) fires
  // upwards over four cells to the same place.
  EXPECT_EQ(CellOf(m, 20, 12), Stack({kMud2, reference::kDangerImage, reference::kOwnFireImage}))
      << "both marks, the ship's on top";
  EXPECT_EQ(CellOf(m, 5, 5), Stack({kMud2, reference::kFinishImage}));
  EXPECT_EQ(CellOf(m, 30, 30), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 31, 30), Stack({kMud2}));
}

TEST(Layers, HiddenZoneLayerIsKeptCurrent) {
  Scene scene;
  PutGun(scene.world, 1, 10, 10, Right, 1);
  scene.world.ZonesShown = ZonesHidden;
  const Bitmap& m = scene.Draw();
  // (11, 10) lies in the gun's fire and (20, 15) in the ship's, yet the picture shows bare ground
  // in both.
  EXPECT_EQ(CellOf(m, 11, 10), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 20, 15), Stack({kMud2}));
  EXPECT_EQ(CellOf(scene.layers.Pixels(render::LayerName::Zone), 11, 10),
            Stack({reference::kDangerImage}));
  scene.world.ZonesShown = ZonesVisible;
  // UpdateM alone is enough to bring the marks up, because PaintZones filled the zone layer even
  // while it was hidden.
  render::UpdateM(scene.layers, scene.world);
  EXPECT_EQ(CellOf(scene.layers.Picture(), 11, 10), Stack({kMud2, reference::kDangerImage}));
}

TEST(Layers, ShipWithoutLivesIsNotDrawnButTheFinishIs) {
  Scene scene;
  scene.world.ShipLives = 0;
  const Bitmap& m = scene.Draw();
  EXPECT_EQ(CellOf(m, 20, 16), Stack({kMud2}));
  EXPECT_EQ(CellOf(m, 20, 15), Stack({kMud2})) << "no ship, no ship's fire";
  // DrawShip draws the finish as well, so having no lives must skip the ship alone and not the
  // whole routine.
  EXPECT_EQ(CellOf(m, 5, 5), Stack({kMud2, reference::kFinishImage}));
}

// The positions run from just outside the grid, such as column 41 of 40, to the ends of int, where
// working out a pixel position such as (x - 1) * 20 in 32 bits would overflow.
TEST(Layers, OffGridThingsAreClippedAway) {
  for (auto [finishX, finishY] :
       {std::pair{0, 0}, std::pair{-1, -1}, std::pair{INT_MIN, INT_MAX}, std::pair{41, 1}}) {
    Scene scene;
    scene.world.FinishX = finishX;
    scene.world.FinishY = finishY;
    // The reach of this gun runs past INT_MAX, and the next gun fires along row 0, so neither may
    // leave a mark on the grid.
    PutGun(scene.world, 1, INT_MAX, INT_MIN, Right, 3);
    PutGun(scene.world, 2, 0, 0, Right, 3);
    const Bitmap& m = scene.Draw();
    Scene reference;
    reference.world.FinishX = -1000;
    reference.world.FinishY = -1000;
    // The other scene has no guns and a finish far outside, and the pictures are compared whole,
    // so a single stray pixel anywhere fails.
    EXPECT_EQ(m, reference.Draw()) << finishX << "," << finishY;
  }
}

TEST(Layers, ShipWithoutDirectionUsesTheLastImage) {
  Scene scene;
  scene.world.ShipDir = 0;
  // This gun faces Top, which leaves the upward gun as the selected image; with direction 0
  // DrawShip selects none of its own.
  PutGun(scene.world, 1, 1, 1, Top, 1);
  const Bitmap& m = scene.Draw();
  EXPECT_EQ(CellOf(m, 20, 16), Stack({kMud2, reference::kGunImage + 3}))
      << "DrawUnits selected the upward gun last";
}

TEST(Layers, GetimgOutsideTheTableLoadsNothing) {
  render::Layers layers;
  render::CreateLayers(layers);
  layers.SetImageIndex(7);
  render::Getimg(layers);
  const Bitmap ship = layers.TileImage();
  // 0 and 15 are the nearest indexes outside the table of 14 tiles. The ship loaded before must
  // stay in the tile image for each of them.
  for (std::int32_t index : {0, 15, -1, INT_MIN, INT_MAX}) {
    layers.SetImageIndex(index);
    render::Getimg(layers);
    EXPECT_EQ(layers.TileImage(), ship) << index;
  }
}

TEST(Layers, PictureIsNeverClearedWhiteLeavesWhatWasThere) {
  // No ground at all: the composition is white wherever neither ship nor finish stands.
  render::Layers layers;
  render::CreateLayers(layers);
  World w = ShipAt(3, 3, Top, 3, 1);
  // Puts the finish off the grid so that only the ship is drawn.
  w.FinishX = -1;
  render::DrawShip(layers, w);
  render::UpdateM(layers, w);
  EXPECT_EQ(CellOf(layers.Picture(), 3, 3), Stack({reference::kShipImage + 3}));
  // The ship layer is redrawn with the ship in column 4 and white in column 3. UpdateM skips
  // white, so the picture ends up with the ship in both cells.
  w.ShipX = 4;
  render::DrawShip(layers, w);
  render::UpdateM(layers, w);
  EXPECT_EQ(CellOf(layers.Picture(), 3, 3), Stack({reference::kShipImage + 3}))
      << "the ship's old cell is white now and leaves the picture as it was";
  EXPECT_EQ(CellOf(layers.Picture(), 4, 3), Stack({reference::kShipImage + 3}));
  EXPECT_EQ(layers.Picture().At(799, 639), platform::kWhite);
}

TEST(Layers, MissingTileGivesItsErrorAndLeavesLayersAsFarAsDrawn) {
  WorkingFolder folder;
  std::filesystem::remove(folder / "Images/Units/1GunB.bmp");
  Scene scene;
  PutGun(scene.world, 1, 10, 10, Right, 1);
  PutGun(scene.world, 2, 12, 12, Bottom, 1);
  // Called step by step instead of through Draw, so that the error comes from DrawUnits and the
  // layers can be examined as it left them.
  render::CreateLayers(scene.layers);
  try {
    render::DrawUnits(scene.layers, scene.world);
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file \"" +
                                             (folder / "Images/Units/1GunB.bmp") +
                                             "\". No such file or directory");
  }
  EXPECT_EQ(CellOf(scene.layers.Pixels(render::LayerName::Unit), 10, 10),
            Stack({reference::kGunImage}))
      << "the right-facing guns were drawn before the failure";
  // The index stays on the downward gun, the tile that could not be loaded.
  EXPECT_EQ(scene.layers.ImageIndex(), reference::kGunImage + 1);
}

TEST(Layers, TilesAreReadFromTheCurrentFolderOnEveryCall) {
  WorkingFolder folder;
  render::Layers layers;
  render::CreateLayers(layers);
  layers.SetImageIndex(reference::kFinishImage);
  render::Getimg(layers);
  EXPECT_EQ(layers.TileImage(), Tile(reference::kFinishImage));
  // The file keeps its name but now holds the ship's pixels. The index is unchanged, so the second
  // Getimg passes only if it reads the file again.
  platform::SaveBmp24(Tile(reference::kShipImage), folder / "Images/Ground/Finish.bmp");
  render::Getimg(layers);
  EXPECT_EQ(layers.TileImage(), Tile(reference::kShipImage));
}

// The game's table against the one written out in ReferenceLayers.h: each index loads its file
// and shows what the rules say, so two facings or the two marks swapped in render/Tiles.def
// fail here.
TEST(TileTable, EachIndexLoadsItsFileAndShowsItsTile) {
  // The variant is the ground kind for Ground, the direction for Ship and Gun, and 0 for tiles
  // with a single form.
  struct Shows {
    render::TileKind kind;
    std::int32_t variant;
  };
  using render::TileKind;
  const Shows kShows[] = {
      {TileKind::Ground, 1},      {TileKind::Ground, 2},    {TileKind::Ground, 3},
      {TileKind::Ship, Right},    {TileKind::Ship, Bottom}, {TileKind::Ship, Left},
      {TileKind::Ship, Top},      {TileKind::Gun, Right},   {TileKind::Gun, Bottom},
      {TileKind::Gun, Left},      {TileKind::Gun, Top},     {TileKind::DangerMark, 0},
      {TileKind::OwnFireMark, 0}, {TileKind::Finish, 0},
  };
  // The loop uses one position for both tables, so their lengths must agree; a tile added to only
  // one of them stops the build.
  static_assert(std::size(kShows) == std::size(reference::kTiles));
  ASSERT_EQ(render::kTileCount, reference::kTileCount);
  for (std::size_t i = 0; i < std::size(kShows); ++i) {
    const reference::Tile& expected = reference::kTiles[i];
    SCOPED_TRACE(std::to_string(expected.index) + ": " + expected.shows);
    EXPECT_EQ(render::TilePath(expected.index), expected.file);
    // The path checks the way from index to file, and this line the way from kind and variant back
    // to the index.
    EXPECT_EQ(render::TileIndex(kShows[i].kind, kShows[i].variant), expected.index);
  }
  EXPECT_EQ(render::TileIndex(TileKind::Gun, 0), 0) << "a gun without direction has no tile";
  for (std::int32_t index : {0, 15, -1, INT_MIN, INT_MAX}) EXPECT_EQ(render::TilePath(index), "");
}

}  // namespace
