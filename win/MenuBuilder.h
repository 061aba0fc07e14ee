// Windows menus built from the form description: every item carries its caption exactly as
// written (no mnemonic) and its tile picture, and a command number that names it by its form
// name.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Main/Form.h"

namespace win {

// The command number of the first menu item; each further item takes the next.
inline constexpr UINT kFirstMenuCommand = 1000;

// What the menus built so far hold: the form names of the items, by command number less
// kFirstMenuCommand, and the items' pictures, which their owner deletes.
struct MenuItems {
  std::vector<std::string> names;
  std::vector<HBITMAP> pictures;
};

// The caption as menu text: every '&' doubled, so that none turns into a mnemonic.
std::wstring MenuText(std::string_view caption);

// Appends the entries to menu in order: a separator for an empty caption, a sub-menu for an
// entry with children, an item with its picture otherwise.
void AddMenuEntries(HMENU menu, std::span<const Main::MenuEntry> entries, MenuItems& items);

// Appends one sub-menu per entry to the menu bar, each filled by AddMenuEntries; the bar itself
// shows captions alone.
void AddMenus(HMENU bar, std::span<const Main::MenuEntry> menus, MenuItems& items);

}  // namespace win
