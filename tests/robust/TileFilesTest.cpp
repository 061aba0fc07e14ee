// Tile files changing under a running game: between two turns a tile is deleted, cut short,
// replaced by garbage, by a folder or by a zero-length file. The next repaint shows exactly the
// error for that case (none for a zero-length file, an empty image that draws nothing), and
// once the file is back the repaint after it is whole again: the same picture as a run whose
// tile was never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Invariants.h"
#include "platform/Bmp.h"
#include "platform/ScriptedServices.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSeed = 4242;

struct Tile {
  const char* path;      // relative to the working folder
  const char* version;   // "1": played with a key; "2": New Map in the editor
  std::int32_t shipDir;  // the ship faces this way, so that its tile is the one drawn
};

const Tile kTiles[] = {
    {"Images/Ground/mud1.bmp", "2", world::Top},    {"Images/Ground/mud2.bmp", "2", world::Top},
    {"Images/Ground/mud3.bmp", "2", world::Top},    {"Images/Units/ShipR.bmp", "1", world::Right},
    {"Images/Units/ShipB.bmp", "1", world::Bottom}, {"Images/Units/ShipL.bmp", "1", world::Left},
    {"Images/Units/ShipT.bmp", "1", world::Top},    {"Images/Units/1GunR.bmp", "1", world::Top},
    {"Images/Units/1GunB.bmp", "1", world::Top},    {"Images/Units/1GunL.bmp", "1", world::Top},
    {"Images/Units/1GunT.bmp", "1", world::Top},    {"Images/Ground/Danger.bmp", "1", world::Top},
    {"Images/Ground/OwnFire.bmp", "1", world::Top}, {"Images/Ground/Finish.bmp", "1", world::Top},
};

void PrintTo(const Tile& tile, std::ostream* out) { *out << tile.path; }

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small level where every per-turn tile is drawn: one gun of each direction, the ship out of
// their fire with its own, and the finish.
void SetUpLevel(world::World& w, std::int32_t shipDir) {
  for (world::SlotArray* slots : {&w.UnitX, &w.UnitY, &w.UnitGun, &w.UnitDir, &w.UnitAlive}) {
    slots->fill(0);
  }
  const std::int32_t guns[4][3] = {
      {2, 2, world::Right}, {38, 2, world::Bottom}, {38, 30, world::Left}, {2, 30, world::Top}};
  for (std::int32_t s = 1; s <= 4; ++s) {
    w.UnitX[s] = guns[s - 1][0];
    w.UnitY[s] = guns[s - 1][1];
    w.UnitDir[s] = guns[s - 1][2];
    w.UnitGun[s] = 3;
    w.UnitAlive[s] = 1;
  }
  w.ShipX = 20;
  w.ShipY = 16;
  w.ShipDir = shipDir;
  w.ShipGun = 3;
  w.ShipLives = 3;
  w.LivesShown = 3;
  w.FinishX = 5;
  w.FinishY = 5;
}

// One turn of the case's version: a key with no move in the game, New Map in the editor.
void Turn(robust::Game& game, const Tile& tile) {
  if (std::string(tile.version) == "1") {
    game.form.OnKeyDown(65);
  } else {
    game.form.OnMenu("New1");
  }
}

struct TurnSeen {
  std::vector<std::string> errors;
  platform::Bitmap picture;
};

struct RunSeen {
  TurnSeen damaged;   // the turn after the tile changed
  TurnSeen restored;  // the turn after it came back
};

// Starts a game in a fresh working folder, plays a turn, lets `damage` change the tile, plays a
// turn, puts the original tile back and plays one more.
RunSeen PlayThreeTurns(const Tile& tile, const std::function<void(const std::string&)>& damage) {
  testing_support::WorkingFolder folder;
  const std::string path = folder / tile.path;
  const std::string original = ReadBytes(path);
  robust::Game game(tile.version, kSeed);
  if (std::string(tile.version) == "1") SetUpLevel(game.World(), tile.shipDir);
  Turn(game, tile);

  RunSeen seen;
  const auto play = [&](TurnSeen& turn) {
    const std::size_t from = game.services.Transcript().size();
    Turn(game, tile);
    for (const std::string& line : game.Since(from)) {
      if (line.starts_with("error ")) turn.errors.push_back(line);
    }
    turn.picture = game.services.Picture();
  };
  damage(path);
  play(seen.damaged);
  fs::remove_all(path);
  WriteBytes(path, original);
  play(seen.restored);
  return seen;
}

std::string OpenError(const std::string& relative, const std::string& reason) {
  const std::string path = fs::current_path().string() + "/" + relative;
  return "error " + platform::Quote("Cannot open file \"" + path + "\". " + reason + ".");
}

class TileFiles : public ::testing::TestWithParam<Tile> {};

TEST_P(TileFiles, EachDamageShowsItsErrorAndRestoringRepaintsWhole) {
  const Tile& tile = GetParam();
  const RunSeen untouched = PlayThreeTurns(tile, [](const std::string&) {});
  ASSERT_TRUE(untouched.damaged.errors.empty()) << untouched.damaged.errors.front();
  // A tile that draws nothing, to tell what the picture looks like without this tile.
  const RunSeen transparent = PlayThreeTurns(tile, [](const std::string& path) {
    platform::SaveBmp24(platform::Bitmap(world::kCellSize, world::kCellSize), path);
  });
  ASSERT_FALSE(transparent.damaged.picture == untouched.damaged.picture)
      << tile.path << " is not drawn in this case's turn";

  struct Damage {
    const char* name;
    std::function<void(const std::string&)> apply;
    // The error box expected in the damaged turn, from the working folder's path; empty for
    // none.
    std::function<std::string()> error;
  };
  const std::string relative = tile.path;
  const std::string streamRead = "error \"Stream read error.\"";
  const std::string notValid = "error \"Bitmap image is not valid.\"";
  const Damage damages[] = {
      {"deleted", [](const std::string& path) { fs::remove(path); },
       [&] { return OpenError(relative, "No such file or directory"); }},
      {"cut in the headers", [](const std::string& path) { fs::resize_file(path, 30); },
       [&] { return streamRead; }},
      {"cut in the pixels", [](const std::string& path) { fs::resize_file(path, 600); },
       [&] { return streamRead; }},
      {"garbage", [](const std::string& path) { WriteBytes(path, std::string(1254, '\x5a')); },
       [&] { return notValid; }},
      {"a folder",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       },
       [&] { return OpenError(relative, "Is a directory"); }},
      {"zero-length", [](const std::string& path) { WriteBytes(path, ""); },
       [] { return std::string(); }},
  };
  for (const Damage& damage : damages) {
    const std::string context = relative + " " + damage.name;
    std::string expected;
    const RunSeen seen = PlayThreeTurns(tile, [&](const std::string& path) {
      damage.apply(path);
      expected = damage.error();
    });
    EXPECT_EQ(seen.damaged.errors,
              expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
        << context;
    if (expected.empty()) {
      EXPECT_TRUE(seen.damaged.picture == transparent.damaged.picture)
          << context << ": an empty image drew something";
    }
    EXPECT_TRUE(seen.restored.errors.empty()) << context << ": " << seen.restored.errors.front();
    EXPECT_TRUE(seen.restored.picture == untouched.restored.picture)
        << context << ": the repaint after restoring the tile is not whole";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTile, TileFiles, ::testing::ValuesIn(kTiles),
                         [](const ::testing::TestParamInfo<Tile>& info) {
                           const std::string path = info.param.path;
                           const std::size_t slash = path.rfind('/');
                           return path.substr(slash + 1, path.size() - slash - 5);
                         });

}  // namespace
