// Reading a whole file into memory, on the system's chunked read.
#include "platform/WholeFile.h"

namespace platform {

int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  return ReadFileChunks(path, [&bytes](std::span<const std::uint8_t> chunk) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return true;
  });
}

}  // namespace platform
