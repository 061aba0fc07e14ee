// Windows menus from the form description.
#include "win/MenuBuilder.h"

#include "win/Text.h"
#include "win/TileImages.h"

namespace win {

namespace {

// Turns the form's nested menu entries into Windows menu items by recursion. The bar and the menus
// below share this code, but only entries added through AddMenuEntries get pictures. One MenuItems
// runs through the whole recursion, so command numbers follow depth-first order across menus built
// with it.
void Append(HMENU menu, const Main::MenuEntry& entry, bool withPicture, MenuItems& items) {
  if (entry.caption.empty()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    return;
  }
  const std::wstring caption = MenuText(entry.caption);
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_STRING | MIIM_ID;
  item.dwTypeData = const_cast<wchar_t*>(caption.c_str());
  if (entry.children.empty()) {
    // The number is taken before the name is added: the first leaf gets 1000 and names[0], the
    // next 1001 and names[1]. Separators and sub-menus take no number.
    item.wID = static_cast<UINT>(kFirstMenuCommand + items.names.size());
    items.names.emplace_back(entry.name);
  } else {
    item.fMask |= MIIM_SUBMENU;
    item.hSubMenu = CreatePopupMenu();
    AddMenuEntries(item.hSubMenu, entry.children, items);
  }
  if (withPicture && entry.picture != 0) {
    if (HBITMAP picture = MenuPicture(entry.picture)) {
      items.pictures.push_back(picture);
      item.fMask |= MIIM_BITMAP;
      item.hbmpItem = picture;
    }
  }
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
}

}  // namespace

std::wstring MenuText(std::string_view caption) {
  std::wstring text;
  for (wchar_t c : Wide(caption)) {
    // "A&B" becomes "A&&B", which the menu draws as "A&B".
    if (c == L'&') text += L'&';
    text += c;
  }
  return text;
}

void AddMenuEntries(HMENU menu, std::span<const Main::MenuEntry> entries, MenuItems& items) {
  for (const Main::MenuEntry& entry : entries) Append(menu, entry, true, items);
}

void AddMenus(HMENU bar, std::span<const Main::MenuEntry> menus, MenuItems& items) {
  for (const Main::MenuEntry& entry : menus) Append(bar, entry, false, items);
}

}  // namespace win
