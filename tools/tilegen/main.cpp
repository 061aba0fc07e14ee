// tovalen-tilegen OUTDIR: writes the game's tiles as 24-bit BMP files under OUTDIR
// (OUTDIR/Images/Ground/..., OUTDIR/Images/Units/...), creating the folders it needs.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/Bmp.h"
#include "platform/Error.h"
#include "tools/tilegen/Tiles.h"

// Writes the tiles one after another and stops at the first failure with exit code 1, leaving
// those already written in place; a wrong argument count gives 2 before anything is created.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tovalen-tilegen OUTDIR\n";
    return 2;
  }
  const std::filesystem::path outdir = argv[1];
  for (const tilegen::NamedTile& tile : tilegen::GenerateTiles()) {
    // tile.path has to stay relative: joining an absolute path would replace outdir instead of
    // extending it.
    const std::filesystem::path path = outdir / tile.path;
    std::error_code error;
    // A folder that already exists is no error here, so tiles can share one and the program can
    // run again.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      std::cerr << "tovalen-tilegen: cannot create " << path.parent_path().string() << ": "
                << error.message() << "\n";
      return 1;
    }
    try {
      platform::SaveBmp24(tile.bitmap, path.string());
    } catch (const platform::Error& failure) {
      std::cerr << "tovalen-tilegen: " << path.string() << ": " << failure.what() << "\n";
      return 1;
    }
  }
  return 0;
}
