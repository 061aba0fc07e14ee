// The translation of Qt key codes into the Windows virtual-key codes the game's key handler
// reads (arrows 37..40, letters 65..90, digits 48..57, ...).
#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

namespace qt {

// The virtual-key code of a Qt key (QKeyEvent::key()) with its modifiers, or nullopt for a key
// the game has no code for; such a key reaches no handler.
// Letters give 65..90 with or without Shift or Caps Lock, and digits 48..57 from the top row and
// the keypad alike. The keypad's * + - . / (Qt::KeypadModifier set) give 106 107 109 110 111.
// A shifted symbol of the top rows gives the code of its unshifted key on a US layout, the way
// the key itself is reported ("!" is 49, "+" is 187, "?" is 191), since Qt reports the symbol.
// Tab and Shift+Tab give nullopt: they are left to the platform.
std::optional<std::uint16_t> VirtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace qt
