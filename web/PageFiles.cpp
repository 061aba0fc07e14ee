// The page's file layer over web/library.js's tovalen_read_file.
#include "web/PageFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WholeFile.h"
#include "web/Library.h"

namespace web {
namespace {

// Room for a tile's file (20 x 20 pixels of 24 bits take 1,254 bytes) in a buffer never used
// before, so that the first read of each is the only one.
constexpr std::size_t kFirstRoom = 4096;

int ReadPageFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.resize(bytes.capacity() < kFirstRoom ? kFirstRoom : bytes.capacity());
  int size = tovalen_read_file(path.c_str(), bytes.data(), bytes.size());
  if (size >= 0 && static_cast<std::size_t>(size) > bytes.size()) {
    bytes.resize(static_cast<std::size_t>(size));
    size = tovalen_read_file(path.c_str(), bytes.data(), bytes.size());
  }
  if (size < 0 || static_cast<std::size_t>(size) > bytes.size()) {
    bytes.clear();
    return platform::kNotInFileLayer;
  }
  bytes.resize(static_cast<std::size_t>(size));
  return 0;
}

}  // namespace

void UsePageFiles() { platform::SetFileLayer(ReadPageFile); }

}  // namespace web
