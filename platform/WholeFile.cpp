// Reading files in chunks, and whole.
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileDescriptor.h"

namespace platform {

namespace {

constexpr std::size_t kChunkSize = 65536;

}  // namespace

int ReadFileChunks(const std::string& path,
                   const std::function<bool(std::span<const std::uint8_t>)>& consume) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return errno;
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  std::vector<std::uint8_t> chunk(kChunkSize);
  for (;;) {
    const ssize_t got = ::read(file.Get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (!consume(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)))) {
      return 0;
    }
  }
}

int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::size_t used = 0;
  const int error = ReadFileChunks(path, [&](std::span<const std::uint8_t> chunk) {
    if (bytes.size() < used + chunk.size()) {
      bytes.resize(std::max(used + chunk.size(), 2 * bytes.size()));
    }
    std::copy(chunk.begin(), chunk.end(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
    used += chunk.size();
    return true;
  });
  bytes.resize(used);
  return error;
}

}  // namespace platform
