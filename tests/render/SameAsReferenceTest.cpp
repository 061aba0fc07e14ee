// The game's drawing against the straightforward one (ReferenceLayers): random levels and random
// runs of the game's and the editor's commands are drawn both ways, and after every command each
// layer, the tile image and the picture must agree pixel for pixel. The runs also change tile
// files on disk, draw single layers between compositions and hit missing or broken tiles, which
// must give the same errors and leave the same pixels. Set TOVALEN_SEED to replay one seed.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/EditorCommands.h"
#include "editor/LevelFile.h"
#include "platform/Bmp.h"
#include "platform/Convert.h"
#include "platform/Error.h"
#include "platform/Random.h"
#include "reference/ReferenceLayers.h"
#include "render/Layers.h"
#include "support/WorkingFolder.h"
#include "world/NewGame.h"
#include "world/Resets.h"
#include "world/Turn.h"

namespace {

using platform::Bitmap;

// Runs one drawing step both ways. Both must fail with the same message or both succeed; a
// shared failure is thrown on, so the rule stops there as it does in the game.
void Both(const std::function<void()>& fast, const std::function<void()>& plain) {
  std::optional<std::string> fastError;
  std::optional<std::string> plainError;
  try {
    fast();
  } catch (const platform::Error& error) {
    fastError = error.what();
  }
  try {
    plain();
  } catch (const platform::Error& error) {
    plainError = error.what();
  }
  ASSERT_EQ(fastError, plainError);
  if (fastError) throw platform::Error(*fastError);
}

// The window's drawing methods, each made on the game's layers and on the reference ones.
class TwinView : public world::GameView {
 public:
  explicit TwinView(world::World& world) : world_(world) {}

  render::Layers fast;
  reference::Layers plain;
  std::deque<std::string> answers;

  void Message(const std::string&) override {}
  std::int32_t AskNumber(const std::string&, const std::string&,
                         const std::string& defaultText) override {
    std::string answer = defaultText;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return platform::StrToInt(answer);
  }
  void ScoreLabel() override {}
  void LivesLabel() override {}
  void FocusWindow() override {}
  void DrawUnits() override {
    Both([&] { render::DrawUnits(fast, world_); }, [&] { reference::DrawUnits(plain, world_); });
  }
  void DrawShip() override {
    Both([&] { render::DrawShip(fast, world_); }, [&] { reference::DrawShip(plain, world_); });
  }
  void PaintZones() override {
    Both([&] { render::PaintZones(fast, world_); }, [&] { reference::PaintZones(plain, world_); });
  }
  void UpdateM() override {
    Both([&] { render::UpdateM(fast, world_); }, [&] { reference::UpdateM(plain, world_); });
  }
  void DrawGround() override {
    Both([&] { render::DrawGround(fast, world_); }, [&] { reference::DrawGround(plain, world_); });
  }
  void layerem() {
    Both([&] { render::layerem(fast, world_); }, [&] { reference::layerem(plain, world_); });
  }
  void Getimg() {
    Both([&] { render::Getimg(fast); }, [&] { reference::Getimg(plain); });
  }
  void CreateLayers() {
    render::CreateLayers(fast);
    reference::CreateLayers(plain);
  }

 private:
  world::World& world_;
};

// The first difference between the two sets of layers, or nothing. The game's layers are read
// through their accessors into `scratch`.
std::optional<std::string> Difference(const render::Layers& fast, const reference::Layers& plain,
                                      Bitmap& scratch) {
  const struct {
    const char* name;
    std::optional<render::LayerName> layer;
    const Bitmap& plain;
  } kPairs[] = {
      {"TileImage", std::nullopt, plain.TileImage},
      {"GroundLayer", render::LayerName::Ground, plain.GroundLayer},
      {"UnitLayer", render::LayerName::Unit, plain.UnitLayer},
      {"ShipLayer", render::LayerName::Ship, plain.ShipLayer},
      {"ZoneLayer", render::LayerName::Zone, plain.ZoneLayer},
      {"ScreenLayer", render::LayerName::Screen, plain.ScreenLayer},
      {"M", std::nullopt, plain.M},
  };
  for (const auto& pair : kPairs) {
    const Bitmap* shown = &scratch;
    if (pair.layer) {
      fast.CopyPixels(*pair.layer, scratch);
    } else {
      shown = &pair.plain == &plain.M ? &fast.Picture() : &fast.TileImage();
    }
    if (*shown == pair.plain) continue;
    std::ostringstream out;
    out << pair.name << " differs";
    if (shown->Width() != pair.plain.Width() || shown->Height() != pair.plain.Height()) {
      out << ": " << shown->Width() << "x" << shown->Height() << " instead of "
          << pair.plain.Width() << "x" << pair.plain.Height();
      return out.str();
    }
    for (std::int32_t y = 0; y < pair.plain.Height(); ++y) {
      for (std::int32_t x = 0; x < pair.plain.Width(); ++x) {
        if (shown->At(x, y) == pair.plain.At(x, y)) continue;
        out << " first at (" << x << ", " << y << "): " << std::hex << shown->At(x, y)
            << " instead of " << pair.plain.At(x, y);
        return out.str();
      }
    }
  }
  if (fast.ImageIndex() != plain.ImageIndex) {
    return "ImageIndex " + std::to_string(fast.ImageIndex()) + " instead of " +
           std::to_string(plain.ImageIndex);
  }
  return std::nullopt;
}

// A run of random commands on one world drawn both ways.
class CommandRun {
 public:
  explicit CommandRun(std::uint32_t seed) : random_(seed), view_(world_) { Start(); }

  // One random command; returns its name for the failure message.
  std::string Step() {
    const std::int32_t pick = Draw(100);
    try {
      if (pick < 43) return Key();
      if (pick < 50) return Start();
      if (pick < 55) return NewGame();
      if (pick < 67) return EditorCommand();
      if (pick < 71) return NewMap();
      if (pick < 76) return Load();
      if (pick < 86) return ChangeTile();
      if (pick < 90) return DrawOneLayer();
      if (pick < 94) return Compose();
      if (pick < 97) return ReadTile();
      if (pick < 98) return ToggleZones();
      if (pick < 99) return RedrawGround();
      return FreshLayers();
    } catch (const platform::Error&) {
      return last_ + " (failed)";
    }
  }

  const TwinView& View() const { return view_; }
  // The part of the game's picture that UpdateM has written since the latest call.
  platform::PixelRect TakePictureChange() { return view_.fast.TakePictureChange(); }

 private:
  std::int32_t Draw(std::int32_t n) { return random_.Next(n); }
  std::int32_t Between(std::int32_t low, std::int32_t high) { return low + Draw(high - low + 1); }
  std::string Number(std::int32_t low, std::int32_t high) {
    return platform::IntToStr(Between(low, high));
  }
  std::string Named(std::string name) { return last_ = std::move(name); }

  std::string Key() {
    static constexpr std::uint16_t kKeys[] = {world::KeyLeft, world::KeyUp, world::KeyRight,
                                              world::KeyDown, world::KeyC,  world::KeyV,
                                              world::KeyG,    65,           13};
    const std::uint16_t key = kKeys[Draw(static_cast<std::int32_t>(std::size(kKeys)))];
    Named("key " + std::to_string(key));
    world_.GameVersion = world::GameVersionGame;
    world::FormKeyDown(world_, view_, key);
    return last_;
  }

  // The start-up drawing, as FormShow makes it: new layers, ground and a random level.
  std::string Start() {
    const std::int32_t guns = Draw(4) == 0 ? 750 : Draw(751);
    const std::int32_t largest = Between(0, 12);
    Named("start with " + std::to_string(guns) + " guns up to " + std::to_string(largest));
    world_.ZonesShown = world::ZonesVisible;
    view_.CreateLayers();
    world::RandomGround(world_, random_);
    if (Draw(4) == 0) {
      // A few cells of no ground kind, which DrawGround leaves as they were.
      constexpr std::int32_t kNoKind[] = {-1, 0, 4};
      for (std::int32_t n = Between(1, 30); n > 0; --n) {
        world_.GroundMap[Between(1, world::kColumns)][Between(1, world::kRows)] = kNoKind[Draw(3)];
      }
    }
    view_.DrawGround();
    world_.ShipX = 20;
    world_.ShipY = 16;
    world_.ShipLives = Between(1, 3);
    world_.ShipDir = world::Top;
    world_.ShipGun = 5;
    world::ClearUnits(world_);
    world_.FinishX = 5;
    world_.FinishY = 5;
    world::RandomUnits(world_, random_, guns, largest);
    view_.DrawUnits();
    view_.DrawShip();
    world::FireZones(world_, view_);
    world_.LivesShown = world_.ShipLives;
    view_.UpdateM();
    return last_;
  }

  std::string NewGame() {
    Named("new game");
    view_.answers = {Number(-5, 760), Number(0, 12),  Number(-1, 42), Number(-1, 34),
                     Number(-1, 42),  Number(-1, 34), Number(0, 4),   Number(0, 12)};
    world::NewGame(world_, random_, view_);
    return last_;
  }

  std::string EditorCommand() {
    editor::PickCell(world_, Between(0, 799), Between(0, 639));
    const std::int32_t direction = Between(1, 4);
    view_.answers = {Number(-1, 12)};
    switch (Draw(8)) {
      case 0:
        editor::PlaceGun(world_, view_, direction);
        return Named("place gun");
      case 1:
        editor::PlaceShip(world_, view_, direction);
        return Named("place ship");
      case 2:
        editor::PlaceFinish(world_, view_);
        return Named("place finish");
      case 3:
        editor::DeleteGun(world_, view_);
        return Named("delete gun");
      case 4:
        editor::DeleteShip(world_, view_);
        return Named("delete ship");
      case 5:
        editor::DeleteFinish(world_, view_);
        return Named("delete finish");
      case 6:
        editor::SetLives(world_, view_);
        return Named("set lives");
      default:
        editor::PlaceGun(world_, view_, 0);
        return Named("place gun without direction");
    }
  }

  std::string NewMap() {
    Named("new map");
    editor::NewMap(world_, random_, view_);
    return last_;
  }

  // A level of random values, off-grid positions and odd directions included, applied and
  // drawn as Load does.
  std::string Load() {
    Named("load");
    editor::LevelValues values{};
    const std::int32_t guns = Draw(751);
    std::size_t i = 0;
    for (std::int32_t value : {Between(-1, 42), Between(-1, 34), Between(-1, 12), Between(-1, 4),
                               Between(0, 5), Between(-1, 42), Between(-1, 34)}) {
      values[i++] = value;
    }
    for (std::int32_t s = 1; s <= world::kSlots; ++s) {
      const bool used = s <= guns;
      for (std::int32_t value : {Between(-1, 42), Between(-1, 34), Between(-1, 12), Between(0, 5),
                                 used ? Between(0, 2) : 0}) {
        values[i++] = value;
      }
    }
    editor::ApplyLevel(world_, values);
    view_.DrawUnits();
    view_.DrawShip();
    world::FireZones(world_, view_);
    world_.LivesShown = world_.ShipLives;
    view_.UpdateM();
    return last_;
  }

  // A tile file replaced on disk by other pixels, another size, an empty, broken or no file;
  // or all tiles put back, which happens often enough for most commands to draw.
  std::string ChangeTile() {
    const std::int32_t index = Between(1, reference::kTileCount);
    const std::string path = folder_ / reference::TilePath(index).substr(1);
    const std::string name = "tile " + std::to_string(index);
    switch (Draw(10)) {
      case 3:
        platform::SaveBmp24(RandomTile(20, 20), path);
        return Named(name + " repainted");
      case 4:
        platform::SaveBmp24(RandomTile(20, 20, false), path);
        return Named(name + " repainted without white");
      case 5:
      case 6: {
        // Either side, or both, other than 20: smaller tiles, and larger ones over neighbours.
        const std::int32_t shape = Draw(3);
        const std::int32_t width = shape == 0 ? 20 : OtherSide();
        const std::int32_t height = shape == 1 ? 20 : OtherSide();
        platform::SaveBmp24(RandomTile(width, height), path);
        return Named(name + " resized to " + std::to_string(width) + "x" + std::to_string(height));
      }
      case 7:
        std::ofstream(path, std::ios::trunc).close();
        return Named(name + " emptied");
      case 8:
        std::ofstream(path, std::ios::trunc) << "BM broken";
        return Named(name + " broken");
      case 9:
        std::filesystem::remove(path);
        return Named(name + " removed");
      default:
        std::filesystem::copy(std::filesystem::path(TOVALEN_SOURCE_DIR) / "Images",
                              folder_.Path() / "Images",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        return Named("tiles restored");
    }
  }

  std::int32_t OtherSide() { return Draw(2) == 0 ? Between(1, 19) : Between(21, 45); }

  // Random pixels, about a third of them white unless white is not wanted.
  Bitmap RandomTile(std::int32_t width, std::int32_t height, bool white = true) {
    Bitmap tile(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        if (!white || Draw(3) != 0) tile.Set(x, y, static_cast<platform::Pixel>(Draw(0xFFFFFF)));
      }
    }
    return tile;
  }

  // One drawing routine alone, after a random change to what it draws, and sometimes the
  // picture: the layers change between compositions one at a time.
  std::string DrawOneLayer() {
    switch (Draw(3)) {
      case 0: {
        const std::int32_t s = Between(1, world::kSlots);
        world_.UnitAlive[s] = Draw(2);
        world_.UnitDir[s] = Between(0, 4);
        world_.UnitX[s] = Between(0, 41);
        world_.UnitY[s] = Between(0, 33);
        Named("gun " + std::to_string(s) + " changed, DrawUnits");
        view_.DrawUnits();
        break;
      }
      case 1:
        world_.FinishX = Between(-1, 41);
        world_.FinishY = Between(-1, 33);
        Named("finish moved, DrawShip");
        view_.DrawShip();
        break;
      default:
        world_.ShipDir = Between(0, 4);
        Named("ship turned, FireZones");
        world::FireZones(world_, view_);
        break;
    }
    if (Draw(2) == 0) view_.UpdateM();
    return last_;
  }

  // The ship redrawn one cell aside and composed by layerem alone: the picture gets the cells
  // only at the next UpdateM.
  std::string Compose() {
    Named("ship moved, layerem");
    world_.ShipX = world::SaturatingAdd(world_.ShipX, Draw(2) == 0 ? -1 : 1);
    view_.DrawShip();
    view_.layerem();
    return last_;
  }

  std::string ReadTile() {
    const std::int32_t index = Between(-1, reference::kTileCount + 1);
    view_.fast.SetImageIndex(index);
    view_.plain.ImageIndex = index;
    Named("Getimg " + std::to_string(index));
    view_.Getimg();
    return last_;
  }

  std::string ToggleZones() {
    world_.ZonesShown = Draw(3) == 0 ? 0 : Between(1, 2);
    Named("zones shown " + std::to_string(world_.ZonesShown));
    view_.UpdateM();
    return last_;
  }

  // Some cells given another ground kind, or none, and the ground drawn over the old one;
  // sometimes drawn once more after one kind's tile was repainted, which the cells of no kind
  // must not take up.
  std::string RedrawGround() {
    for (std::int32_t n = Between(1, 200); n > 0; --n) {
      world_.GroundMap[Between(1, world::kColumns)][Between(1, world::kRows)] = Between(-1, 4);
    }
    Named("ground redrawn");
    view_.DrawGround();
    if (Draw(2) == 0) {
      const std::int32_t kind = Between(1, 3);
      platform::SaveBmp24(RandomTile(20, 20, Draw(2) == 0),
                          folder_ / reference::TilePath(kind).substr(1));
      Named("ground redrawn, then again with tile " + std::to_string(kind) + " repainted");
      view_.DrawGround();
    }
    view_.UpdateM();
    return last_;
  }

  // Layers as they are before CreateLayers: only the picture has its size.
  std::string FreshLayers() {
    view_.fast = render::Layers();
    view_.plain = reference::Layers();
    return Named("fresh layers");
  }

  testing_support::WorkingFolder folder_;
  platform::Random random_;
  world::World world_;
  TwinView view_;
  std::string last_;
};

std::vector<std::uint32_t> Seeds() {
  if (const char* chosen = std::getenv("TOVALEN_SEED")) {
    return {static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 10))};
  }
  return {1, 2, 3, 4, 5, 6, 7, 8, 20240611, 4000000000u};
}

TEST(SameAsReference, RandomRunsDrawTheSamePixels) {
  constexpr int kSteps = 120;
  for (const std::uint32_t seed : Seeds()) {
    CommandRun run(seed);
    Bitmap scratch;
    Bitmap before = run.View().fast.Picture();
    std::vector<std::string> done;
    for (int step = 0; step < kSteps; ++step) {
      done.push_back(run.Step());
      // The page redraws only the part of the picture the layers say they wrote: no pixel
      // outside it may have changed (fresh layers bring a picture of their own).
      const platform::PixelRect change = run.TakePictureChange();
      const Bitmap& picture = run.View().fast.Picture();
      if (done.back() != "fresh layers") {
        for (std::int32_t y = 0; y < picture.Height(); ++y) {
          for (std::int32_t x = 0; x < picture.Width(); ++x) {
            const bool inside =
                x >= change.left && x < change.right && y >= change.top && y < change.bottom;
            if (!inside && picture.At(x, y) != before.At(x, y)) {
              FAIL() << "seed " << seed << " (TOVALEN_SEED=" << seed << "), step " << step << ": "
                     << done.back() << ": pixel (" << x << ", " << y
                     << ") of the picture changed outside the change reported, (" << change.left
                     << ", " << change.top << ") to (" << change.right << ", " << change.bottom
                     << ")";
            }
          }
        }
      }
      before = picture;
      if (testing::Test::HasFatalFailure()) {
        FAIL() << "seed " << seed << " (TOVALEN_SEED=" << seed << "), step " << step << ": "
               << done.back() << ": the two ways failed differently";
      }
      if (const auto difference = Difference(run.View().fast, run.View().plain, scratch)) {
        std::string history;
        for (std::size_t i = done.size() > 8 ? done.size() - 8 : 0; i < done.size(); ++i) {
          history += "\n  " + done[i];
        }
        FAIL() << "seed " << seed << " (TOVALEN_SEED=" << seed << "), step " << step << ": "
               << *difference << " after" << history;
      }
    }
  }
}

}  // namespace
