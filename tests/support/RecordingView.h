// A GameView for tests: records every call as a short line, in order, and answers number
// questions from a queue, so a test can check both what the rules did and in which order.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Convert.h"
#include "world/GameView.h"
#include "world/World.h"

namespace testing_support {

class RecordingView : public world::GameView {
 public:
  explicit RecordingView(const world::World& world) : world_(world) {}

  std::vector<std::string> calls;
  std::deque<std::string> answers;

  void Message(const std::string& text) override { calls.push_back("message " + text); }
  std::int32_t AskNumber(const std::string& caption, const std::string&,
                         const std::string& defaultText) override {
    calls.push_back("ask " + caption);
    std::string answer = defaultText;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return platform::StrToInt(answer);
  }
  void ScoreLabel() override {
    calls.push_back("label Score: " + platform::IntToStr(world_.Score));
  }
  void LivesLabel() override {
    calls.push_back("label Lives: " + platform::IntToStr(world_.LivesShown));
  }
  void DrawUnits() override { calls.push_back("DrawUnits"); }
  void DrawShip() override { calls.push_back("DrawShip"); }
  void PaintZones() override { calls.push_back("FireZones"); }
  void UpdateM() override { calls.push_back("UpdateM"); }
  void DrawGround() override { calls.push_back("DrawGround"); }
  void FocusWindow() override { calls.push_back("focus"); }

 private:
  const world::World& world_;
};

// The calls of a full repaint: DrawUnits, DrawShip, FireZones, UpdateM.
inline std::vector<std::string> RepaintCalls() {
  return {"DrawUnits", "DrawShip", "FireZones", "UpdateM"};
}

// A world with the ship at (x, y) facing d with the given lives and gun, no guns, and the
// finish off the field.
inline world::World ShipAt(std::int32_t x, std::int32_t y, std::int32_t d, std::int32_t lives = 3,
                           std::int32_t gun = 5) {
  world::World w;
  w.GameVersion = world::GameVersionGame;
  w.ShipX = x;
  w.ShipY = y;
  w.ShipDir = d;
  w.ShipLives = lives;
  w.LivesShown = lives;
  w.ShipGun = gun;
  w.FinishX = -1;
  w.FinishY = -1;
  return w;
}

inline void PutGun(world::World& w, std::int32_t slot, std::int32_t x, std::int32_t y,
                   std::int32_t d, std::int32_t gun, std::int32_t alive = 1) {
  w.UnitX[slot] = x;
  w.UnitY[slot] = y;
  w.UnitDir[slot] = d;
  w.UnitGun[slot] = gun;
  w.UnitAlive[slot] = alive;
}

}  // namespace testing_support
