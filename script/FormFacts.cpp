// tovalen-form: prints the main window's form facts, one a line, for the scripts that drive a
// front end on a screen (scripts/lib/display.sh reads them), so that they find the window, its
// picture and its menu items where the form puts them instead of typing positions again:
//   caption MainScr                the main window's title
//   form WIDTH HEIGHT              the client area's size
//   picture LEFT TOP WIDTH HEIGHT  the picture control, in client-area pixels
//   menu NAME P1 P2 ...            an entry of MainMenu1 by its form name: its place in the
//                                  menu bar, then in each menu below, separators not counted
#include <cstdint>
#include <iostream>
#include <span>
#include <string>

#include "Main/Form.h"
#include "render/Layers.h"

namespace {

void PrintMenu(std::span<const Main::MenuEntry> entries, const std::string& path) {
  int place = 0;
  for (const Main::MenuEntry& entry : entries) {
    if (entry.caption.empty()) continue;
    const std::string here = path + ' ' + std::to_string(place++);
    std::cout << "menu " << entry.name << here << '\n';
    PrintMenu(entry.children, here);
  }
}

}  // namespace

int main() {
  std::cout << "caption " << Main::kFormCaption << '\n'
            << "form " << Main::kFormWidth << ' ' << Main::kFormHeight << '\n'
            << "picture " << Main::kPictureLeft << ' ' << Main::kPictureTop << ' '
            << render::kPictureWidth << ' ' << render::kPictureHeight << '\n';
  PrintMenu(Main::MainMenu1(), "");
  return 0;
}
