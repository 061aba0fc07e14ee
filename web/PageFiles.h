// The page's file layer: the game's reads of whole files (tiles, levels) taken straight from the
// page's in-memory files in one call, each read seeing the files as they are now.
#pragma once

namespace web {

// Puts the page's file layer in front of the file system's reads (platform::SetFileLayer).
void UsePageFiles();

}  // namespace web
