// A long seeded soak: thousands of commands on random levels (keys, New Game, the editor's
// commands, saves and loads, some of them refused) with the world's guarantees checked after
// every one, under the sanitizers and LeakSanitizer. It runs a fixed number of commands, never
// a span of time, so a seed names the same run on any machine however busy; the seed
// (TOVALEN_SOAK_SEED to choose another), the number of commands and the failing command are
// printed on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Invariants.h"
#include "editor/EditorCommands.h"
#include "editor/LevelFile.h"
#include "platform/Random.h"
#include "support/WorkingFolder.h"

namespace {

// A few seconds under the sanitizers, the game's saves waiting for the disk among them.
constexpr std::size_t kCommands = 2000;

std::uint32_t SoakSeed() {
  if (const char* text = std::getenv("TOVALEN_SOAK_SEED")) {
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  }
  return 20240611u;
}

const char* const kPlaceCommands[] = {
    "GunRight1", "GunBottom1", "GunLeft1",     "GunTop1",    "ShipRight1",  "ShipBottom1",
    "ShipLeft1", "ShipTop1",   "PlaceFinish1", "DeleteGun1", "DeleteShip1", "DeleteFinish1"};
const char* const kQuietCommands[] = {"HowtoPlay1", "Controls1", "HowtousetheEditor1", "About1"};

class Soak {
 public:
  explicit Soak(std::uint32_t seed) : random_(seed) {}

  // Runs one randomly chosen command and checks what the game guarantees after it.
  void Step(std::size_t step) {
    if (!game_ || random_.Next(300) == 0) Restart();
    context_ = "command " + std::to_string(step);
    before_ = game_->World();
    from_ = game_->services.Transcript().size();
    expectError_ = false;
    expectUnchanged_ = false;
    rebuildsZones_ = false;

    const std::int32_t choice = random_.Next(100);
    if (choice < 45) {
      Key();
    } else if (choice < 52) {
      NewGame();
    } else if (choice < 60) {
      LoadRandomLevel();
    } else if (choice < 65) {
      SaveAndReadBack();
    } else if (choice < 80) {
      Release();
    } else if (choice < 93) {
      // The pop-up menu opens only in the editor; in the game the player presses a key.
      IsEditor() ? Place() : Key();
    } else if (choice < 96) {
      Menu("New1", IsEditor());
    } else if (choice < 99) {
      IsEditor() ? SetLives() : Key();
    } else {
      Menu(kQuietCommands[random_.Next(4)], false);
    }
    Check();
  }

  const std::string& Context() const { return context_; }

 private:
  bool IsEditor() const { return game_->World().GameVersion == world::GameVersionEditor; }

  void Restart() {
    game_.reset();
    const std::string version = random_.Next(2) == 0 ? "1" : "2";
    game_ =
        std::make_unique<robust::Game>(version, static_cast<std::uint32_t>(random_.Next(1 << 30)));
    context_ = "start-up of version " + version;
    robust::ExpectNoErrorBox(*game_, 0, context_);
  }

  // A number for a question: mostly in the range the prompt names, sometimes any 32-bit value,
  // sometimes text that is not a number at all.
  std::string Answer(std::int32_t low, std::int32_t high) {
    const std::int32_t kind = random_.Next(20);
    if (kind == 0) {
      expectError_ = true;
      return random_.Next(2) == 0 ? "" : "12x";
    }
    if (kind == 1) {
      const std::int32_t edges[] = {INT32_MIN, -1, 0, 41, 751, INT32_MAX};
      return platform::IntToStr(edges[random_.Next(6)]);
    }
    return platform::IntToStr(low + random_.Next(high - low + 1));
  }

  void Key() {
    const std::uint16_t keys[] = {37, 38, 39, 40, 37, 38, 39, 40, 67, 86, 71, 65};
    const std::uint16_t key = keys[random_.Next(12)];
    context_ += " key " + std::to_string(key);
    rebuildsZones_ = !IsEditor() && before_.ShipLives > 0;
    game_->form.OnKeyDown(key);
    const world::World& w = game_->World();
    if (world::InGrid(before_.ShipX, before_.ShipY)) {
      EXPECT_TRUE(world::InGrid(w.ShipX, w.ShipY)) << context_ << ": the ship left the grid";
    }
    if (IsEditor()) expectUnchanged_ = true;
  }

  void NewGame() {
    std::vector<std::string> answers = {Answer(0, 750), Answer(1, 12), Answer(1, 40),
                                        Answer(1, 32),  Answer(1, 40), Answer(1, 32),
                                        Answer(1, 5),   Answer(1, 12)};
    // A refused answer ends the command at its question, so no answer after it is asked for.
    const auto refused = std::find_if(answers.begin(), answers.end(), [](const std::string& a) {
      return !platform::TryStrToInt(a).has_value();
    });
    if (refused != answers.end()) answers.erase(refused + 1, answers.end());
    const std::string count = answers[0];
    const std::string largest = answers.size() > 1 ? answers[1] : "";
    context_ += " New Game " + count + " " + largest;
    for (const std::string& answer : answers) game_->services.QueueAnswer(answer);
    game_->form.OnMenu("NewGame1");
    if (expectError_) {
      expectUnchanged_ = true;
      return;
    }
    rebuildsZones_ = true;
    const world::World& w = game_->World();
    const std::int32_t filled = std::clamp(platform::StrToInt(count), 0, world::kSlots);
    const std::int32_t gunLimit = std::max(platform::StrToInt(largest), 1);
    for (std::int32_t s = 1; s <= world::kSlots; ++s) {
      const bool gun = world::InGrid(w.UnitX[s], w.UnitY[s]) && world::IsDirection(w.UnitDir[s]) &&
                       w.UnitGun[s] >= 1 && w.UnitGun[s] <= gunLimit && w.UnitAlive[s] == 1;
      const bool empty = w.UnitX[s] == 0 && w.UnitY[s] == 0 && w.UnitGun[s] == 0 &&
                         w.UnitDir[s] == 0 && w.UnitAlive[s] == 0;
      ASSERT_TRUE(s <= filled ? gun : empty) << context_ << ": slot " << s;
    }
    EXPECT_EQ(w.LivesShown, w.ShipLives) << context_;
  }

  // A level of values near and on the grid, written as the game writes them, or with one line
  // that is not a number.
  void LoadRandomLevel() {
    world::World level;
    level.ShipX = random_.Next(42);
    level.ShipY = random_.Next(34);
    level.ShipGun = random_.Next(14) - 1;
    level.ShipLives = random_.Next(7) - 1;
    level.ShipDir = random_.Next(6);
    level.FinishX = random_.Next(42);
    level.FinishY = random_.Next(34);
    const std::int32_t guns = random_.Next(world::kSlots + 1);
    for (std::int32_t s = 1; s <= guns; ++s) {
      level.UnitX[s] = random_.Next(42);
      level.UnitY[s] = random_.Next(34);
      level.UnitGun[s] = random_.Next(14) - 1;
      level.UnitDir[s] = random_.Next(6);
      level.UnitAlive[s] = random_.Next(3);
    }
    std::vector<std::string> lines = editor::LevelText(editor::LevelOf(level));
    if (random_.Next(10) == 0) {
      lines[static_cast<std::size_t>(random_.Next(static_cast<std::int32_t>(lines.size())))] = "x";
      expectError_ = true;
      expectUnchanged_ = true;
    }
    // Written plainly, not flushed to disk as a save is: the file is only the command's input.
    const std::string path = folder_ / "random.txt";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) file << line << "\r\n";
    ASSERT_TRUE(file.flush()) << context_ << ": cannot write " << path;
    file.close();
    context_ += " Load a level of " + std::to_string(guns) + " guns";
    game_->services.QueueFile(path);
    game_->form.OnMenu("Load1");
    if (expectError_) return;
    rebuildsZones_ = true;
    EXPECT_EQ(editor::LevelOf(game_->World()), editor::LevelOf(level)) << context_;
    EXPECT_EQ(game_->World().LivesShown, game_->World().ShipLives) << context_;
  }

  void SaveAndReadBack() {
    context_ += " Save";
    const std::string path = folder_ / "saved.txt";
    // The game refuses before its dialog opens.
    if (IsEditor()) game_->services.QueueFile(path);
    game_->form.OnMenu("Save1");
    expectUnchanged_ = true;
    if (!IsEditor()) return;
    EXPECT_EQ(editor::ReadLevel(path), editor::LevelOf(game_->World())) << context_;
  }

  void Release() {
    const bool onPicture = random_.Next(5) != 0;
    const std::int32_t x = onPicture ? random_.Next(800) : random_.Next(3000) - 1000;
    const std::int32_t y = onPicture ? random_.Next(640) : 640 + random_.Next(100);
    context_ += " release " + std::to_string(x) + "," + std::to_string(y);
    game_->form.OnMouseUp(platform::MouseButton::Left, x, y);
    if (!IsEditor() || !onPicture) expectUnchanged_ = true;
  }

  // Place and Delete commands of the editor's pop-up menu, at the cell last picked.
  void Place() {
    const std::string command = kPlaceCommands[random_.Next(12)];
    const bool asks = command.starts_with("Gun") || command.starts_with("Ship");
    const std::string answer = asks ? Answer(1, 12) : "";
    if (asks) game_->services.QueueAnswer(answer);
    context_ += " " + command + " " + answer;
    game_->form.OnMenu(command);
    if (expectError_) {
      expectUnchanged_ = true;
      return;
    }
    rebuildsZones_ = command != "PlaceFinish1" && command != "DeleteFinish1";
    const world::World& w = game_->World();
    if (command.starts_with("Gun")) {
      const std::int32_t s = editor::FreeSlot(before_);
      EXPECT_TRUE(w.UnitAlive[s] == 1 && w.UnitX[s] == before_.PickCol + 1 &&
                  w.UnitY[s] == before_.PickRow + 1 && w.UnitGun[s] == platform::StrToInt(answer))
          << context_ << ": the gun is not in slot " << s << " at the picked cell";
    }
  }

  void SetLives() {
    const std::string answer = Answer(1, 5);
    game_->services.QueueAnswer(answer);
    context_ += " Set Lives " + answer;
    game_->form.OnMenu("SetLives1");
    if (expectError_) expectUnchanged_ = true;
  }

  void Menu(const char* name, bool rebuilds) {
    context_ += std::string(" ") + name;
    game_->form.OnMenu(name);
    rebuildsZones_ = rebuilds;
    expectUnchanged_ = !rebuilds;
  }

  void Check() {
    const world::World& w = game_->World();
    EXPECT_EQ(game_->services.QueuedAnswers(), 0u) << context_ << ": answers not asked for";
    EXPECT_EQ(game_->services.QueuedFiles(), 0u) << context_ << ": files not asked for";
    robust::ExpectArraysInBounds(w, context_);
    robust::ExpectWindowConsistent(*game_, from_, context_);
    if (rebuildsZones_) robust::ExpectZonesCurrent(w, context_);
    std::string errors;
    for (const std::string& line : game_->Since(from_)) {
      if (line.starts_with("error ")) errors += " " + line;
    }
    EXPECT_EQ(!errors.empty(), expectError_) << context_ << errors;
    if (expectUnchanged_) {
      // Only the key code and the zone toggle belong to a refused or failed command's world.
      world::World same = w;
      same.KeyCode = before_.KeyCode;
      same.ZonesShown = before_.ZonesShown;
      EXPECT_TRUE(same == before_) << context_ << ": the world changed";
    }
  }

  testing_support::WorkingFolder folder_;
  platform::Random random_;
  std::unique_ptr<robust::Game> game_;
  world::World before_;
  std::size_t from_ = 0;
  std::string context_;
  bool expectError_ = false;
  bool expectUnchanged_ = false;
  bool rebuildsZones_ = false;
};

TEST(Soak, ThousandsOfSeededCommandsKeepEveryGuarantee) {
  const std::uint32_t seed = SoakSeed();
  SCOPED_TRACE("soak seed " + std::to_string(seed) + ", " + std::to_string(kCommands) +
               " commands (TOVALEN_SOAK_SEED=" + std::to_string(seed) + " repeats it)");
  Soak soak(seed);
  for (std::size_t step = 0; step < kCommands; ++step) {
    soak.Step(step);
    if (HasFailure()) {
      ADD_FAILURE() << "stopped at " << soak.Context();
      return;
    }
  }
}

}  // namespace
