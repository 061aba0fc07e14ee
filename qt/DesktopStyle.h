// The application's look: the platform's own style, with two changes that make the game look
// like a desktop program of its kind: menu item pictures at the tiles' own 20 x 20 (not shrunk
// and blurred to the style's small icon size) and dialog buttons without pictures.
#pragma once

namespace qt {

// Installs the style on the application once; later calls do nothing.
void InstallDesktopStyle();

}  // namespace qt
