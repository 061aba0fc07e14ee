// The program's resource numbers, shared by the resource scripts and the C++ that loads them.
#pragma once

// The window icon, from packaging/icons/tovalen.ico.
#define TOVALEN_ICON 1
// The tile files of render/Tiles.def are built in as raw data (RCDATA), each numbered by its
// tile index.
