// What the game's rules need from the window while they run: messages, number questions,
// label updates and the repaint routines, and the steps of a turn. The rules call these in the
// game's fixed order; the main window implements them, and a silent view lets tools run the
// same rules headless.
#pragma once

#include <cstdint>
#include <string>

#include "world/World.h"

namespace world {

// What happens in a turn, as the rules report it beside the message the player sees: the
// ship dies, the game is won, a gun is destroyed.
enum class TurnEvent { Died, Won, Destroyed };

class GameView {
 public:
  virtual ~GameView() = default;

  // Told of each event of a turn as it happens, before its message; the world is as the rule
  // has just left it (ShipLives already lowered for a death, not yet zeroed for a win).
  virtual void Happened(TurnEvent, const World&) {}

  virtual void Message(const std::string& text) = 0;
  // An input box; returns the answer converted to an integer, or throws the conversion error.
  virtual std::int32_t AskNumber(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText) = 0;
  // The ScoreL label shows "Score: " and Score; the Lives label "Lives: " and LivesShown.
  virtual void ScoreLabel() = 0;
  virtual void LivesLabel() = 0;
  virtual void DrawUnits() = 0;
  virtual void DrawShip() = 0;
  // Paints the zone layer from ZoneMap, which the rules have just rebuilt.
  virtual void PaintZones() = 0;
  virtual void UpdateM() = 0;
  // Paints the ground tiles from GroundMap.
  virtual void DrawGround() = 0;
  // Gives the main window the keyboard focus.
  virtual void FocusWindow() = 0;

  // The steps that hold other steps: a turn, the position check, a death, and rebuilding the
  // zones. The rules never call one of these rules directly but always through the view, so a
  // window whose methods bear these names has every turn pass through them. Each one here is
  // just the rule of the same name (world/Turn.h).
  virtual void KeyPressin(World& world);
  virtual void PosCheck(World& world);
  virtual void killship(World& world);
  virtual void FireZones(World& world);
};

// A view that shows nothing; AskNumber is not expected and returns the default's value.
class SilentView : public GameView {
 public:
  void Message(const std::string&) override {}
  std::int32_t AskNumber(const std::string&, const std::string&, const std::string&) override;
  void ScoreLabel() override {}
  void LivesLabel() override {}
  void DrawUnits() override {}
  void DrawShip() override {}
  void PaintZones() override {}
  void UpdateM() override {}
  void DrawGround() override {}
  void FocusWindow() override {}
};

}  // namespace world
