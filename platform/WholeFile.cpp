// Reading a whole file into memory.
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDescriptor.h"

namespace platform {

int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return errno;
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  // A regular file's size is known, so one read of one byte more than that reaches its end,
  // and a short read that stops exactly there needs no second read to tell. Files whose size
  // says nothing (those of /proc show 0) are read until a read returns nothing.
  const bool sized =
      S_ISREG(status.st_mode) && status.st_size > 0 && status.st_size < (std::int64_t{1} << 30);
  const std::size_t size = sized ? static_cast<std::size_t>(status.st_size) : 0;
  const std::size_t expected = sized ? size + 1 : 65536;
  if (bytes.size() < expected) bytes.resize(expected);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t wanted = bytes.size() - used;
    const ssize_t got = ::read(file.Get(), bytes.data() + used, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
    if (sized && used == size && static_cast<std::size_t>(got) < wanted) break;
  }
  bytes.resize(used);
  return 0;
}

}  // namespace platform
