// The tiles built into the page's program.
#include "web/BuiltInTiles.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace web {

namespace {

struct BuiltInFile {
  std::string_view path;
  std::span<const std::uint8_t> bytes;
};

#include "BuiltInTiles.inc"

}  // namespace

void WriteBuiltInTiles() {
  for (const BuiltInFile& tile : kBuiltInTiles) {
    const std::filesystem::path path(tile.path);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) continue;
    const bool whole =
        std::fwrite(tile.bytes.data(), 1, tile.bytes.size(), file) == tile.bytes.size();
    // Part of a tile would be read as a broken picture: it is removed, to be missing instead.
    if (std::fclose(file) != 0 || !whole) std::remove(path.c_str());
  }
}

}  // namespace web
