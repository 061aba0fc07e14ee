// Qt key codes to Windows virtual-key codes.
#include "qt/KeyMap.h"

#include <array>
#include <span>

namespace qt {

namespace {

struct KeyCode {
  int qtKey;
  std::uint16_t virtualKey;
};

// Keys whose code does not depend on the keypad modifier.
constexpr auto kKeys = std::to_array<KeyCode>({
    {Qt::Key_Backspace, 8},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    // Shifted digits of the top row.
    {Qt::Key_ParenRight, 48},
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_ParenLeft, 57},
    // Punctuation keys, unshifted and shifted.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Greater, 190},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    // Keys that exist on the keypad too, where they have codes of their own (below).
    {Qt::Key_Asterisk, 56},
    {Qt::Key_Plus, 187},
    {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},
});

// The keypad's operator keys, reported with Qt::KeypadModifier.
constexpr auto kKeypadKeys = std::to_array<KeyCode>({
    {Qt::Key_Asterisk, 106},
    {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},
    {Qt::Key_Comma, 110},  // the decimal key where the decimal separator is a comma
    {Qt::Key_Slash, 111},
});

std::optional<std::uint16_t> Find(std::span<const KeyCode> table, int qtKey) {
  for (const KeyCode& entry : table) {
    if (entry.qtKey == qtKey) return entry.virtualKey;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> VirtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    return static_cast<std::uint16_t>(65 + (qtKey - Qt::Key_A));
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    return static_cast<std::uint16_t>(48 + (qtKey - Qt::Key_0));
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return static_cast<std::uint16_t>(112 + (qtKey - Qt::Key_F1));
  }
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (const auto keypad = Find(kKeypadKeys, qtKey)) return keypad;
  }
  return Find(kKeys, qtKey);
}

}  // namespace qt
