// Reading a whole file into memory, through the front end's file layer or on the system's
// chunked read.
#include "platform/WholeFile.h"

namespace platform {
namespace {

FileLayer theFileLayer = nullptr;

}  // namespace

void SetFileLayer(FileLayer layer) { theFileLayer = layer; }

int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, FileKinds kinds) {
  if (theFileLayer != nullptr) {
    const int read = theFileLayer(path, bytes);
    if (read != kNotInFileLayer) return read;
  }
  bytes.clear();
  return ReadFileChunks(
      path,
      [&bytes](std::span<const std::uint8_t> chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return true;
      },
      kinds);
}

}  // namespace platform
