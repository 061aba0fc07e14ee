// The main window's form description as plain data: the menus with their form names, captions
// and pictures, and the positions of the controls. The window toolkit builds itself from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Main {

// One menu entry. A separator has an empty caption; a sub-menu has children.
struct MenuEntry {
  std::string_view name;     // form name, e.g. "New1"; the toolkit's objectName
  std::string_view caption;  // e.g. "New Map"; empty for a separator
  std::int32_t picture;      // tile image index (1..14) shown on the item, 0 for none
  std::span<const MenuEntry> children;
};

// MainMenu1: File1 and Help1, in order.
std::span<const MenuEntry> MainMenu1();
// The editor's pop-up menu EditMenu.
std::span<const MenuEntry> EditMenu();

// Control positions in pixels of the client area.
inline constexpr std::int32_t kFormWidth = 1032;
inline constexpr std::int32_t kFormHeight = 748;
inline constexpr std::int32_t kPictureLeft = 10;
inline constexpr std::int32_t kPictureTop = 50;
inline constexpr std::int32_t kLabelLeft = 840;
inline constexpr std::int32_t kLivesTop = 128;
inline constexpr std::int32_t kScoreTop = 160;
inline constexpr std::string_view kFormCaption = "MainScr";
inline constexpr std::string_view kLivesCaption = "Lives";
inline constexpr std::string_view kScoreCaption = "Score:";

// What the game's program is, for the first paragraph of its command-line help on every system
// (the program's own name and folders follow in each front end's notes).
inline constexpr std::string_view kGameAbout =
    "Tovalen, a turn-based tile game with a level editor. It asks which version to run, 1\n"
    "for the game or 2 for the level editor, and starts on a random level; LEVEL, a level\n"
    "file, is then loaded as File > Load loads it.\n";

// The form's font, used by its controls, and the labels' font. Each face is followed by the
// faces that stand in for it where it is not installed; the first one installed wins.
inline constexpr std::array<std::string_view, 4> kFormFontFamilies = {
    "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"};
inline constexpr std::int32_t kFormFontPoints = 8;
inline constexpr std::array<std::string_view, 4> kLabelFontFamilies = {
    "Comic Sans MS", "Comic Neue", "Liberation Sans", "DejaVu Sans"};
inline constexpr std::int32_t kLabelFontPixels = 19;
inline constexpr bool kLabelFontBold = true;

}  // namespace Main
