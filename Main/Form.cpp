// The main window's form description: menus, captions and pictures.
#include "Main/Form.h"

#include <array>

#include "render/Tiles.h"

namespace Main {

namespace {

// The tiles the menus show as pictures.
using render::TileIndex;
using render::TileKind;
// Each picture number is worked out at compile time from a tile kind and a direction, so the menus
// follow the numbering in render/Tiles.h. A result of 0 would read as "no picture" in a MenuEntry.
constexpr std::int32_t kShipRight = TileIndex(TileKind::Ship, world::Right);
constexpr std::int32_t kShipBottom = TileIndex(TileKind::Ship, world::Bottom);
constexpr std::int32_t kShipLeft = TileIndex(TileKind::Ship, world::Left);
constexpr std::int32_t kShipTop = TileIndex(TileKind::Ship, world::Top);
constexpr std::int32_t kGunRight = TileIndex(TileKind::Gun, world::Right);
constexpr std::int32_t kGunBottom = TileIndex(TileKind::Gun, world::Bottom);
constexpr std::int32_t kGunLeft = TileIndex(TileKind::Gun, world::Left);
constexpr std::int32_t kGunTop = TileIndex(TileKind::Gun, world::Top);
constexpr std::int32_t kFinish = TileIndex(TileKind::Finish);

// A sub-menu's array stands before the menu that opens it, because the parent entry holds a span
// over it. The arrays are at namespace scope, so those spans stay valid for the whole run.
constexpr std::array<MenuEntry, 2> kNewItems = {{
    {"New1", "New Map", 0, {}},
    {"NewGame1", "New Game", 0, {}},
}};

// New2 only opens kNewItems; the command that makes a new map is New1 inside it. N4 and N1 are
// separators, and they still carry names of their own.
constexpr std::array<MenuEntry, 6> kFileItems = {{
    {"New2", "New", 0, kNewItems},
    {"N4", "", 0, {}},
    {"Save1", "Save", 0, {}},
    {"Load1", "Load", 0, {}},
    {"N1", "", 0, {}},
    {"Exit1", "Exit", 0, {}},
}};

constexpr std::array<MenuEntry, 5> kHelpItems = {{
    {"HowtoPlay1", "How to Play", kShipTop, {}},
    {"Controls1", "Controls", kShipRight, {}},
    {"HowtousetheEditor1", "How to use the Level Editor", kGunRight, {}},
    {"N3", "", 0, {}},
    {"About1", "About", kFinish, {}},
}};

constexpr std::array<MenuEntry, 2> kMainMenu = {{
    {"File1", "File", 0, kFileItems},
    {"Help1", "Help", 0, kHelpItems},
}};

// These names are the keys that TMainScr::OnMenu looks up. Renaming an entry here without its row
// in kMenuHandlers leaves the item without a handler, and OnMenu returns false for it.
constexpr std::array<MenuEntry, 4> kPlaceGunItems = {{
    {"GunRight1", "Right", kGunRight, {}},
    {"GunBottom1", "Bottom", kGunBottom, {}},
    {"GunLeft1", "Left", kGunLeft, {}},
    {"GunTop1", "Top", kGunTop, {}},
}};

constexpr std::array<MenuEntry, 4> kPlaceShipItems = {{
    {"ShipRight1", "Right", kShipRight, {}},
    {"ShipBottom1", "Bottom", kShipBottom, {}},
    {"ShipLeft1", "Left", kShipLeft, {}},
    {"ShipTop1", "Top", kShipTop, {}},
}};

// Gun and Ship open sub-menus and show the picture of one of their own choices. Finish has no
// direction, so it is a command itself.
constexpr std::array<MenuEntry, 3> kPlaceItems = {{
    {"Gun1", "Gun", kGunRight, kPlaceGunItems},
    {"Ship1", "Ship", kShipTop, kPlaceShipItems},
    {"PlaceFinish1", "Finish", kFinish, {}},
}};

// Captions may repeat those of the Place menu, but names may not: DeleteGun1 and Gun1 both read
// "Gun", and only the name tells them apart.
constexpr std::array<MenuEntry, 3> kDeleteItems = {{
    {"DeleteGun1", "Gun", kGunRight, {}},
    {"DeleteShip1", "Ship", kShipTop, {}},
    {"DeleteFinish1", "Place Finish", kFinish, {}},
}};

constexpr std::array<MenuEntry, 1> kOptionsItems = {{
    {"SetLives1", "Set Lives", 0, {}},
}};

constexpr std::array<MenuEntry, 4> kEditMenu = {{
    {"Place1", "Place", 0, kPlaceItems},
    {"Delete1", "Delete", 0, kDeleteItems},
    {"N2", "", 0, {}},
    {"Options1", "Options", 0, kOptionsItems},
}};

}  // namespace

// Both functions return a view of constant data, so the caller owns nothing and may keep the span.
std::span<const MenuEntry> MainMenu1() { return kMainMenu; }
std::span<const MenuEntry> EditMenu() { return kEditMenu; }

}  // namespace Main
