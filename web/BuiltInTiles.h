// The tiles built into the page's program.
#pragma once

namespace web {

// Writes the tiles of the game's table into the game's files, each at its path from the root
// ("/Images/Ground/mud1.bmp" and so on), as the program was built with them: the page's tiles
// are there from the moment the program starts, with no fetch for the first picture to wait
// for. They are ordinary files from then on, which the game reads anew at every drawing, so a
// tile changed or removed afterwards shows (or is reported) as on the desktop. A tile that
// cannot be written is left out; the game reports it when it reads it.
void WriteBuiltInTiles();

}  // namespace web
