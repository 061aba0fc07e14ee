// Hostile values: every world field in turn holds each number at the edges of the game's ranges
// and of 32 bits, then every key is pressed in the game, and every menu command (its questions
// answered with the same number) and mouse release is tried in the editor. Nothing may crash,
// index outside the grid or the slots, overflow, show an error, or leave the window out of step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "Invariants.h"
#include "Main/Form.h"
#include "editor/LevelFile.h"
#include "support/WorkingFolder.h"

namespace {

using robust::Game;

constexpr std::int32_t kHostile[] = {INT32_MIN, -1, 0, 1, 32, 33, 40, 41, INT32_MAX};
constexpr std::uint16_t kGameKeys[] = {37, 38, 39, 40, 67, 86, 71, 65};  // arrows, C, V, G, A
constexpr std::uint32_t kSeed = 20240611;

struct HostileField {
  const char* name;
  std::int32_t world::World::*scalar;
  world::SlotArray world::World::*slots;
  std::int32_t slot;

  std::int32_t& In(world::World& w) const { return scalar ? w.*scalar : (w.*slots)[slot]; }
};

std::vector<HostileField> HostileFields() {
  using W = world::World;
  std::vector<HostileField> fields = {
      {"ShipX", &W::ShipX, nullptr, 0},         {"ShipY", &W::ShipY, nullptr, 0},
      {"ShipDir", &W::ShipDir, nullptr, 0},     {"ShipGun", &W::ShipGun, nullptr, 0},
      {"ShipLives", &W::ShipLives, nullptr, 0}, {"LivesShown", &W::LivesShown, nullptr, 0},
      {"Score", &W::Score, nullptr, 0},         {"FinishX", &W::FinishX, nullptr, 0},
      {"FinishY", &W::FinishY, nullptr, 0},     {"PickCol", &W::PickCol, nullptr, 0},
      {"PickRow", &W::PickRow, nullptr, 0},     {"ZonesShown", &W::ZonesShown, nullptr, 0},
  };
  const std::pair<const char*, world::SlotArray W::*> slotFields[] = {
      {"UnitX", &W::UnitX},     {"UnitY", &W::UnitY},         {"UnitGun", &W::UnitGun},
      {"UnitDir", &W::UnitDir}, {"UnitAlive", &W::UnitAlive},
  };
  for (std::int32_t slot : {1, world::kSlots}) {
    for (const auto& [name, slots] : slotFields) fields.push_back({name, nullptr, slots, slot});
  }
  return fields;
}

std::string FieldName(const HostileField& field) {
  return field.scalar ? field.name : std::string(field.name) + std::to_string(field.slot);
}

void PrintTo(const HostileField& field, std::ostream* out) { *out << FieldName(field); }

// The world of a started game with one field set to value, its zone map brought up to date so
// that any command that repaints must leave it current.
world::World WithField(const world::World& started, const HostileField& field, std::int32_t value) {
  world::World w = started;
  field.In(w) = value;
  world::RebuildZones(w);
  return w;
}

// The form names of every command of the main menu and the editor's pop-up menu.
void CollectCommands(std::span<const Main::MenuEntry> menu, std::vector<std::string>& names) {
  for (const Main::MenuEntry& entry : menu) {
    if (!entry.children.empty()) {
      CollectCommands(entry.children, names);
    } else if (!entry.caption.empty()) {
      names.emplace_back(entry.name);
    }
  }
}

std::vector<std::string> EveryCommand() {
  std::vector<std::string> names;
  CollectCommands(Main::MainMenu1(), names);
  CollectCommands(Main::EditMenu(), names);
  return names;
}

// Runs a menu command from the world `before`, answering each of its questions with `answer`
// and each of its file dialogs with `file`, however many it asks: a run that meets a question
// with no answer queued starts again from `before` with one more queued.
void RunCommand(Game& game, const world::World& before, const std::string& name,
                const std::string& answer, const std::string& file) {
  for (std::size_t answers = 0, files = 0;;) {
    game.World() = before;
    for (std::size_t i = game.services.QueuedAnswers(); i < answers; ++i) {
      game.services.QueueAnswer(answer);
    }
    for (std::size_t i = game.services.QueuedFiles(); i < files; ++i) game.services.QueueFile(file);
    try {
      ASSERT_TRUE(game.form.OnMenu(name)) << name;
      ASSERT_EQ(game.services.QueuedAnswers(), 0u) << name << " left answers unused";
      ASSERT_EQ(game.services.QueuedFiles(), 0u) << name << " left files unused";
      return;
    } catch (const platform::NoAnswerQueued& missing) {
      const bool dialog = std::string(missing.what()).starts_with("dialog ");
      (dialog ? files : answers) += 1;
      ASSERT_LE(answers + files, 20u) << name << " keeps asking";
    }
  }
}

// Slots 1..min(max(count, 0), 750) hold live guns on the grid with a direction and a size
// 1..max(largest, 1); every other slot is empty.
void ExpectNewGameSlots(const world::World& w, std::int32_t count, std::int32_t largest,
                        const std::string& context) {
  const std::int32_t filled = std::clamp(count, 0, world::kSlots);
  for (std::int32_t s = 1; s <= world::kSlots; ++s) {
    if (s <= filled) {
      EXPECT_TRUE(world::InGrid(w.UnitX[s], w.UnitY[s]) && world::IsDirection(w.UnitDir[s]) &&
                  w.UnitGun[s] >= 1 && w.UnitGun[s] <= std::max(largest, 1) && w.UnitAlive[s] == 1)
          << context << ": slot " << s;
    } else {
      EXPECT_TRUE(w.UnitX[s] == 0 && w.UnitY[s] == 0 && w.UnitGun[s] == 0 && w.UnitDir[s] == 0 &&
                  w.UnitAlive[s] == 0)
          << context << ": slot " << s << " beyond the count";
    }
    if (::testing::Test::HasFailure()) return;
  }
}

class HostileValues : public ::testing::TestWithParam<HostileField> {};

TEST_P(HostileValues, EveryKeyInTheGame) {
  const HostileField& field = GetParam();
  Game game("1", kSeed);
  const world::World started = game.World();
  for (std::int32_t value : kHostile) {
    const world::World before = WithField(started, field, value);
    for (std::uint16_t key : kGameKeys) {
      const std::string context =
          FieldName(field) + "=" + std::to_string(value) + " key " + std::to_string(key);
      game.World() = before;
      const std::size_t from = game.services.Transcript().size();
      game.form.OnKeyDown(key);
      const world::World& w = game.World();
      robust::ExpectArraysInBounds(w, context);
      robust::ExpectZonesCurrent(w, context);
      robust::ExpectWindowConsistent(game, from, context);
      robust::ExpectNoErrorBox(game, from, context);
      if (world::InGrid(before.ShipX, before.ShipY)) {
        EXPECT_TRUE(world::InGrid(w.ShipX, w.ShipY)) << context << ": the ship left the grid";
      }
      if (HasFailure()) return;
    }
  }
}

TEST_P(HostileValues, EveryCommandAndReleaseInTheEditor) {
  const HostileField& field = GetParam();
  testing_support::WorkingFolder folder;
  const std::string levelFile = folder / "hostile.txt";
  Game game("2", kSeed);
  const world::World started = game.World();
  const std::vector<std::string> commands = EveryCommand();
  for (std::int32_t value : kHostile) {
    const world::World before = WithField(started, field, value);
    const std::string typed = platform::IntToStr(value);
    for (const std::string& name : commands) {
      const std::string context = FieldName(field) + "=" + typed + " menu " + name;
      // Save must write the file itself; Load reads this very world's level.
      std::filesystem::remove(levelFile);
      if (name == "Load1") editor::WriteLevel(levelFile, before);
      const std::size_t from = game.services.Transcript().size();
      RunCommand(game, before, name, typed, levelFile);
      if (HasFatalFailure()) return;
      const world::World& w = game.World();
      robust::ExpectArraysInBounds(w, context);
      // Set Lives alone does not repaint, so it alone may leave the zones behind the ship.
      if (name != "SetLives1") robust::ExpectZonesCurrent(w, context);
      robust::ExpectWindowConsistent(game, from, context);
      robust::ExpectNoErrorBox(game, from, context);
      if (name == "Save1" || name == "Load1") {
        EXPECT_EQ(editor::LevelOf(w), editor::LevelOf(before)) << context;
        EXPECT_EQ(editor::ReadLevel(levelFile), editor::LevelOf(before)) << context;
      }
      if (name == "NewGame1") ExpectNewGameSlots(w, value, value, context);
      if (HasFailure()) return;
    }
    const std::int32_t releases[][2] = {{0, 0},         {799, 639},     {400, 320},
                                        {-1, 0},        {800, 639},     {0, 640},
                                        {INT32_MIN, 5}, {5, INT32_MAX}, {INT32_MAX, INT32_MIN}};
    for (const auto& [x, y] : releases) {
      const std::string context = FieldName(field) + "=" + typed + " release " + std::to_string(x) +
                                  "," + std::to_string(y);
      game.World() = before;
      const std::size_t from = game.services.Transcript().size();
      game.form.OnMouseUp(platform::MouseButton::Left, x, y);
      const world::World& w = game.World();
      const bool onPicture = x >= 0 && x < 800 && y >= 0 && y < 640;
      EXPECT_EQ(game.Since(from), onPicture
                                      ? std::vector<std::string>{"popup " + std::to_string(x) +
                                                                 " " + std::to_string(y)}
                                      : std::vector<std::string>{})
          << context;
      if (onPicture) {
        EXPECT_EQ(w.PickCol, x / world::kCellSize) << context;
        EXPECT_EQ(w.PickRow, y / world::kCellSize) << context;
      } else {
        EXPECT_TRUE(w == before) << context << ": a release off the picture changed the world";
      }
      robust::ExpectArraysInBounds(w, context);
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryField, HostileValues, ::testing::ValuesIn(HostileFields()),
                         [](const ::testing::TestParamInfo<HostileField>& info) {
                           return FieldName(info.param);
                         });

// New Game's eight questions, one at a time answered with each hostile number (the others with
// their defaults), then every key played on the level it made.
TEST(HostileAnswers, NewGameQuestionByQuestionThenPlay) {
  const std::vector<std::string> defaults = {"50", "4", "5", "5", "20", "16", "3", "5"};
  // New Game sets every field the play depends on, so one window serves every case.
  Game game("1", kSeed);
  for (std::size_t question = 0; question < defaults.size(); ++question) {
    for (std::int32_t value : kHostile) {
      const std::string context =
          "question " + std::to_string(question + 1) + " answered " + std::to_string(value);
      std::vector<std::string> answers = defaults;
      answers[question] = platform::IntToStr(value);
      for (const std::string& answer : answers) game.services.QueueAnswer(answer);
      const std::size_t caseStart = game.services.Transcript().size();
      std::size_t from = caseStart;
      ASSERT_TRUE(game.form.OnMenu("NewGame1"));
      ASSERT_EQ(game.services.QueuedAnswers(), 0u) << context;
      const world::World& w = game.World();
      ExpectNewGameSlots(w, platform::StrToInt(answers[0]), platform::StrToInt(answers[1]),
                         context);
      const std::vector<std::int32_t> asked = {w.FinishX,   w.FinishY, w.ShipX,     w.ShipY,
                                               w.ShipLives, w.ShipGun, w.LivesShown};
      std::vector<std::int32_t> typed;
      for (std::size_t i = 2; i < answers.size(); ++i)
        typed.push_back(platform::StrToInt(answers[i]));
      typed.push_back(platform::StrToInt(answers[6]));  // the lives shown are the ship's
      EXPECT_EQ(asked, typed) << context;
      robust::ExpectZonesCurrent(w, context);
      robust::ExpectWindowConsistent(game, from, context);
      for (std::uint16_t key : kGameKeys) {
        from = game.services.Transcript().size();
        game.form.OnKeyDown(key);
        robust::ExpectArraysInBounds(w, context + " key " + std::to_string(key));
        robust::ExpectZonesCurrent(w, context + " key " + std::to_string(key));
        robust::ExpectWindowConsistent(game, from, context + " key " + std::to_string(key));
      }
      robust::ExpectNoErrorBox(game, caseStart, context);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
