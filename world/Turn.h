// One turn of the game: the key table, moving and turning, the position check with its
// deaths, destroyed guns, points and the win. Wherever one of these rules holds another
// (KeyPressin, PosCheck, killship, FireZones), it calls it through the view
// (GameView::PosCheck and so on), so the window runs each step through its own method.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/GameView.h"
#include "world/World.h"

namespace world {

// Virtual-key codes of the game's keys.
inline constexpr std::uint16_t KeyLeft = 37;
inline constexpr std::uint16_t KeyUp = 38;
inline constexpr std::uint16_t KeyRight = 39;
inline constexpr std::uint16_t KeyDown = 40;
inline constexpr std::uint16_t KeyC = 67;
inline constexpr std::uint16_t KeyG = 71;
inline constexpr std::uint16_t KeyV = 86;

// A key a turn has a rule for.
struct TurnKey {
  std::uint16_t code;     // the virtual-key code
  std::string_view name;  // its name in a written key sequence: "Left", "C"
  char letter;            // its letter in a win's link and tovalen-script's `keys`: "L", "C"
  bool movesShip;         // ApplyKey moves or turns the ship for it (G only shows the marks)
};

// Every key with a rule in a turn, the moves and turns in the order the level checker tries
// them. Any other key's turn changes nothing but the fire zones and the position check; a test
// holds this list and ApplyKey's rules to each other.
inline constexpr std::array<TurnKey, 7> kTurnKeys = {{
    {KeyLeft, "Left", 'L', true},
    {KeyUp, "Up", 'U', true},
    {KeyRight, "Right", 'R', true},
    {KeyDown, "Down", 'D', true},
    {KeyC, "C", 'C', true},
    {KeyV, "V", 'V', true},
    {KeyG, "G", 'G', false},
}};

// The key a link letter stands for; empty for any other character (the letters are capitals).
constexpr std::optional<std::uint16_t> KeyOfLetter(char letter) {
  for (const TurnKey& key : kTurnKeys) {
    if (key.letter == letter) return key.code;
  }
  return std::nullopt;
}

// The link letter of a key; empty for a key without a turn rule.
constexpr std::optional<char> LetterOfKey(std::uint16_t code) {
  for (const TurnKey& key : kTurnKeys) {
    if (key.code == code) return key.letter;
  }
  return std::nullopt;
}

inline const std::string kGameOnlyMessage = "This Feature is only avaliable in the Game version";
inline const std::string kEditorOnlyMessage =
    "This Feature is only avaliable in the Editor version";
inline const std::string kWonMessage = "Well Done You Have Won!!!";
inline const std::string kDeadMessage = "Go away and cry cos u r dead!";

// What one turn did, as values: a win (with the lives the ship had when it was shown), deaths
// (those in the same turn after the win apart: guns on the finish still kill the ship) and the
// guns destroyed.
struct TurnResult {
  bool won = false;
  std::int32_t livesAtWin = 0;
  std::int32_t deaths = 0;          // deaths before the win, or in a turn with none
  std::int32_t deathsAfterWin = 0;  // deaths in the winning turn after the win
  std::int32_t destroyed = 0;
  friend bool operator==(const TurnResult&, const TurnResult&) = default;
};

// Adds one event to a turn's result; world is as GameView::Happened is given it.
void Note(TurnResult& result, TurnEvent event, const World& world);

// Rebuilds ZoneMap and paints the zone layer (view.PaintZones).
void FireZones(World& world, GameView& view);

// The full repaint: DrawUnits, DrawShip, FireZones, UpdateM.
void Repaint(World& world, GameView& view);

// A key-down: in the editor version the refusal message; in the game version KeyCode := key
// and one turn (view.KeyPressin). The headless entry to a turn: tools call it with their own
// view.
void FormKeyDown(World& world, GameView& view, std::uint16_t key);

// One turn for KeyCode: while the ship has lives, the key's move or turn (arrows, C, V), then
// FireZones and PosCheck whatever the key; then G toggles ZonesShown and calls UpdateM.
void KeyPressin(World& world, GameView& view);

// The move or turn of KeyCode alone (nothing else); keys without a rule change nothing.
void ApplyKey(World& world);

// The position check: death in gun fire, the win, then each live gun in slot order destroyed
// by the ship's fire and killing a ship standing on its cell; then the full repaint.
void PosCheck(World& world, GameView& view);

// The ship loses a life and 2000 points, with labels, the message and the full repaint.
void killship(World& world, GameView& view);

}  // namespace world
