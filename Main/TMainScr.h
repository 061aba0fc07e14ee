// The main window's behaviour: every handler of the form, the version gates, the help texts
// and the drawing methods, on the world and layers it owns. It reaches the screen only through
// platform::Services, and each handler is entered through one dispatcher that shows a
// platform::Error in the error box.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Random.h"
#include "platform/Services.h"
#include "render/Layers.h"
#include "world/GameView.h"
#include "world/Turn.h"
#include "world/World.h"

namespace Main {

class TMainScr : public platform::FormEvents, private world::GameView {
 public:
  // seed: the random generator's seed for FormShow; without one it is taken from the clock.
  explicit TMainScr(platform::Services& services, std::optional<std::uint32_t> seed = {});

  // platform::FormEvents: each enters its handler through the dispatcher.
  void OnShow() override;
  void OnKeyDown(std::uint16_t key) override;
  void OnMouseUp(platform::MouseButton button, std::int32_t x, std::int32_t y) override;
  bool OnMenu(std::string_view name) override;
  void OnOpenLevel(const std::string& path) override;

  // Handlers, by their form names.
  void FormShow();
  void FormKeyDown(std::uint16_t key);
  void MMouseUp(platform::MouseButton button, std::int32_t x, std::int32_t y);
  void New1Click();
  void NewGame1Click();
  // Save: the dialog, then the replace question about the file really written (the chosen
  // name with ".txt" added, editor::SaveTarget) when it is there, then the write. No brings
  // the dialog back with the chosen name; a file that appears before the write is asked about
  // as if it had been there. A failed write shows its error box and leaves the file as it was.
  void Save1Click();
  void Load1Click();
  // Load's work once a file is chosen: reads the level at path, stores it, then DrawUnits,
  // DrawShip, FireZones, LivesShown := ShipLives, UpdateM and the lives label.
  // Why this order: the whole level is stored before anything is drawn, so the guns, the ship
  // and the zones built from both all show the new level; the picture changes at UpdateM and
  // the lives label right after it, and both reach the screen together when the command ends.
  // The ground and the score are not part of a level, so neither is redrawn: the level is
  // played on the ground and with the score already on screen. The file is read and converted
  // whole before anything is stored, so a bad file leaves world and picture as they were.
  void LoadLevel(const std::string& path);
  // How many levels the game has opened afresh since the window was made: the start's level,
  // each one LoadLevel loaded, and each New Game and New Map made. A front end's Restart goes
  // back to the last of them.
  std::uint64_t LevelsOpened() const { return levelsOpened_; }
  // What the last key-down's turn did (empty for a key the game refused, in the editor).
  const world::TurnResult& LastTurn() const { return lastTurn_; }
  // Puts back a world kept earlier (a front end's restart or the end of a replay), all of it
  // drawn again: the ground, the guns, the ship and the zones, then both labels.
  void PutBack(const world::World& kept);
  void Exit1Click();
  void HowtoPlay1Click();
  void Controls1Click();
  void HowtousetheEditor1Click();
  void About1Click();
  void GunRight1Click();
  void GunBottom1Click();
  void GunLeft1Click();
  void GunTop1Click();
  void ShipRight1Click();
  void ShipBottom1Click();
  void ShipLeft1Click();
  void ShipTop1Click();
  void PlaceFinish1Click();
  void DeleteGun1Click();
  void DeleteShip1Click();
  void DeleteFinish1Click();
  void SetLives1Click();

  // The steps of a turn, which the rules of world/Turn.h run through the window: FormKeyDown
  // hands the key to KeyPressin, which calls FireZones and PosCheck, which may call killship.
  // Each is the rule of the same name; world is always this window's own.
  void KeyPressin(world::World& world) override;
  void PosCheck(world::World& world) override;
  void killship(world::World& world) override;
  void FireZones(world::World& world) override;

  // The drawing methods. Loading a tile (Getimg) and composing the layers (layerem) are
  // render's own steps inside these.
  void DrawShip() override;
  void DrawUnits() override;
  void UpdateM() override;

  const world::World& World() const { return world_; }
  world::World& World() { return world_; }
  const render::Layers& Layers() const { return layers_; }
  const std::string& LabelText(platform::LabelId which) const;

 private:
  // Undoes a command that fails part-way: the world comes back as it was, and every label the
  // command had set shows its earlier text again. Commit() keeps the changes.
  class Rollback {
   public:
    explicit Rollback(TMainScr& form);
    ~Rollback();
    Rollback(const Rollback&) = delete;
    Rollback& operator=(const Rollback&) = delete;
    void Commit() { committed_ = true; }

   private:
    TMainScr& form_;
    world::World world_;
    std::array<std::string, 2> labels_;
    bool committed_ = false;
  };

  template <typename Handler>
  void Dispatch(Handler&& handler);
  // Runs a command that must change nothing when it fails part-way.
  template <typename Command>
  void WithRollback(Command&& command);

  // world::GameView
  void Happened(world::TurnEvent event, const world::World& world) override;
  void Message(const std::string& text) override;
  std::int32_t AskNumber(const std::string& caption, const std::string& prompt,
                         const std::string& defaultText) override;
  void ScoreLabel() override;
  void LivesLabel() override;
  void PaintZones() override;
  void DrawGround() override;
  void FocusWindow() override;

  void SetLabel(platform::LabelId which, const std::string& text);
  // Save's question and write for the file target; false when the player keeps the file there.
  bool SaveLevelAs(const std::string& target, const std::string& title);
  void AskGameVersion();

  platform::Services& services_;
  std::optional<std::uint32_t> seed_;
  platform::Random random_;
  world::World world_;
  render::Layers layers_;
  std::array<std::string, 2> labels_;
  std::uint64_t levelsOpened_ = 0;
  world::TurnResult lastTurn_;
};

}  // namespace Main
