// What the game guarantees after every command whatever it was given, as checks shared by the
// robustness tests, and a started game with scripted services to run commands on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Main/TMainScr.h"
#include "platform/Convert.h"
#include "platform/ScriptedServices.h"
#include "world/World.h"
#include "world/Zones.h"

namespace robust {

// A window started with a fixed seed in version "1" (game) or "2" (editor).
struct Game {
  platform::ScriptedServices services;
  Main::TMainScr form;

  Game(const std::string& version, std::uint32_t seed) : form(services, seed) {
    services.QueueAnswer(version);
    form.OnShow();
  }
  world::World& World() { return form.World(); }
  // Transcript lines from index `from` on.
  std::vector<std::string> Since(std::size_t from) const {
    const std::vector<std::string>& t = services.Transcript();
    return std::vector<std::string>(t.begin() + static_cast<std::ptrdiff_t>(from), t.end());
  }
};

// Nothing written to index 0 of any array or to a ground cell outside 1..3; zone codes 0..3.
inline void ExpectArraysInBounds(const world::World& w, const std::string& context) {
  for (const world::SlotArray* slots : {&w.UnitX, &w.UnitY, &w.UnitGun, &w.UnitDir, &w.UnitAlive}) {
    EXPECT_EQ((*slots)[0], 0) << context << ": slot 0 written";
  }
  for (std::int32_t x = 0; x <= world::kColumns; ++x) {
    for (std::int32_t y = 0; y <= world::kRows; ++y) {
      const bool cell = world::InGrid(x, y);
      const std::int32_t ground = w.GroundMap[x][y];
      const std::int32_t zone = w.ZoneMap[x][y];
      if (cell) {
        EXPECT_TRUE(ground >= 1 && ground <= 3) << context << ": ground " << x << "," << y;
        EXPECT_TRUE(zone >= world::ZoneClear && zone <= world::ZoneBoth)
            << context << ": zone " << x << "," << y;
      } else {
        EXPECT_EQ(ground, 0) << context << ": ground outside the grid " << x << "," << y;
        EXPECT_EQ(zone, world::ZoneClear) << context << ": zone outside the grid " << x << "," << y;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The zone map is the one the world's guns and ship give.
inline void ExpectZonesCurrent(const world::World& w, const std::string& context) {
  world::World rebuilt = w;
  world::RebuildZones(rebuilt);
  EXPECT_TRUE(rebuilt.ZoneMap == w.ZoneMap) << context << ": zone map out of date";
}

// The labels the window set during the transcript lines from `from` on show the values they
// stand for, the services show what the window holds, and the picture shown is the window's.
inline void ExpectWindowConsistent(const Game& game, std::size_t from, const std::string& context) {
  const world::World& w = game.form.World();
  const std::string lives = "Lives: " + platform::IntToStr(w.LivesShown);
  const std::string score = "Score: " + platform::IntToStr(w.Score);
  bool livesSet = false;
  bool scoreSet = false;
  const std::vector<std::string>& t = game.services.Transcript();
  for (std::size_t i = from; i < t.size(); ++i) {
    livesSet = livesSet || t[i].starts_with("label Lives ");
    scoreSet = scoreSet || t[i].starts_with("label ScoreL ");
  }
  using platform::LabelId;
  if (livesSet) {
    EXPECT_EQ(game.form.LabelText(LabelId::Lives), lives) << context;
  }
  if (scoreSet) {
    EXPECT_EQ(game.form.LabelText(LabelId::ScoreL), score) << context;
  }
  for (LabelId which : {LabelId::Lives, LabelId::ScoreL}) {
    EXPECT_EQ(game.services.LabelText(which), game.form.LabelText(which)) << context;
  }
  if (game.services.Presents() > 0) {
    EXPECT_TRUE(game.services.Picture() == game.form.Layers().Picture())
        << context << ": stale picture";
  }
}

// No error box in the transcript lines from `from` on.
inline void ExpectNoErrorBox(const Game& game, std::size_t from, const std::string& context) {
  const std::vector<std::string>& t = game.services.Transcript();
  for (std::size_t i = from; i < t.size(); ++i) {
    EXPECT_FALSE(t[i].starts_with("error ")) << context << ": " << t[i];
  }
}

}  // namespace robust
