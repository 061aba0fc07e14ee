// The operating system's part of the platform on POSIX systems (Linux, and the web build's
// emulated file system).
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/FileDescriptor.h"
#include "platform/System.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

constexpr std::size_t kChunkSize = 65536;

// The process's file-creation mask, read without leaving it changed.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The temporary file of one atomic write: removed when it goes out of scope unless released.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string name) : name_(std::move(name)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  const std::string& Name() const { return name_; }
  void Release() { name_.clear(); }

 private:
  std::string name_;
};

// Writes all of data to fd in calls of at most kChunkSize bytes, asking fault before each call.
// Returns 0 or the errno value of the failure.
int WriteAll(int fd, std::string_view data, const WriteFaultHook& fault) {
  std::size_t done = 0;
  std::size_t writeIndex = 0;
  while (done < data.size()) {
    if (fault) {
      if (const int injected = fault(WriteStep::Write, writeIndex)) return injected;
    }
    ++writeIndex;
    const std::size_t size = std::min(kChunkSize, data.size() - done);
    const ssize_t written = ::write(fd, data.data() + done, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

int Injected(const WriteFaultHook& fault, WriteStep step) { return fault ? fault(step, 0) : 0; }

// How much of the file's name the temporary file's name repeats: with its dot and its six
// random letters well within the 255 bytes a name may have, so that every name the system
// takes can be saved.
constexpr std::size_t kTemporaryStem = 200;

// The first kTemporaryStem bytes of name, cut before a whole UTF-8 character.
std::string TemporaryStem(const std::string& name) {
  std::size_t size = std::min(name.size(), kTemporaryStem);
  while (size > 0 && size < name.size() &&
         (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) {
    --size;
  }
  return name.substr(0, size);
}

// What a move refused because path is taken reports: a folder there is refused as rename(2)
// refuses a file moved over a folder, anything else is a file that took the name.
int Taken(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
  return kFileTaken;
}

// Moves the temporary file to path unless something is there: 0, kFileTaken or an errno value.
int MoveIfFree(TemporaryFile& temporary, const std::string& path) {
  const char* from = temporary.Name().c_str();
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    temporary.Release();
    return 0;
  }
  if (errno == EEXIST) return Taken(path);
  // A file system that cannot refuse within the rename falls back to a link.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  // A hard link takes a name only while it is free; the temporary name then goes.
  if (::link(from, path.c_str()) == 0) return 0;
  if (errno == EEXIST) return Taken(path);
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK) return errno;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return Taken(path);
  if (errno != ENOENT) return errno;
  if (::rename(from, path.c_str()) != 0) return errno;
  temporary.Release();
  return 0;
}

}  // namespace

int ReadFileChunks(const std::string& path,
                   const std::function<bool(std::span<const std::uint8_t>)>& consume,
                   FileKinds kinds) {
  const bool regularOnly = kinds == FileKinds::RegularOnly;
#ifdef __EMSCRIPTEN__
  // The runner's file system under node drops O_NONBLOCK, so there opening a FIFO would wait for
  // a writer: what the path names is looked at first. The look after the opening still decides.
  if (regularOnly) {
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
      return S_ISDIR(named.st_mode) ? EISDIR : kNotRegularFile;
    }
  }
#endif
  // Without O_NONBLOCK, opening a FIFO waits until something opens it for writing. A regular
  // file reads the same with it or without it.
  const int flags = O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0);
  const FileDescriptor file(::open(path.c_str(), flags));
  if (file.Get() < 0) return errno;
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (regularOnly && !S_ISREG(status.st_mode)) return kNotRegularFile;
  // A regular file's size is known, so a short read that stops exactly there has reached its
  // end without a further read to tell. Files whose size says nothing (those of /proc show 0)
  // are read until a read returns nothing.
  const bool sized = S_ISREG(status.st_mode) && status.st_size > 0;
  const auto size = static_cast<std::uint64_t>(sized ? status.st_size : 0);
  std::uint64_t total = 0;
  std::array<std::uint8_t, kChunkSize> buffer;
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    const auto count = static_cast<std::size_t>(got);
    if (!consume(std::span<const std::uint8_t>(buffer.data(), count))) return 0;
    total += count;
    if (sized && total == size && count < buffer.size()) return 0;
  }
}

int WriteFileAtomic(const std::string& path, std::string_view content, const WriteFaultHook& fault,
                    Overwrite overwrite) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern =
      (slash == std::string::npos ? "./" : folder) + "." + TemporaryStem(name) + ".XXXXXX";

  if (const int injected = Injected(fault, WriteStep::Create)) return injected;
  FileDescriptor file(::mkstemp(pattern.data()));
  if (file.Get() < 0) return errno;
  TemporaryFile temporary(pattern);
  // mkstemp creates the file readable by its owner only; a save gets ordinary permissions.
  if (::fchmod(file.Get(), 0666 & ~CurrentUmask()) != 0) return errno;

  if (const int failed = WriteAll(file.Get(), content, fault)) return failed;

  if (const int injected = Injected(fault, WriteStep::Flush)) return injected;
  if (::fsync(file.Get()) != 0) return errno;
  if (const int failed = file.Close()) return failed;

  if (const int injected = Injected(fault, WriteStep::Rename)) return injected;
  if (overwrite == Overwrite::Refused) {
    if (const int failed = MoveIfFree(temporary, path)) return failed;
  } else {
    if (::rename(temporary.Name().c_str(), path.c_str()) != 0) return errno;
    temporary.Release();
  }

  // Makes the rename itself durable; a folder that cannot be synced does not undo the save.
  const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
  return 0;
}

bool IsSpecialFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool FileThere(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

InOutError InOutErrorFromSystem(int code) {
  return code == kNotRegularFile ? InOutErrorFromErrno(EISDIR) : InOutErrorFromErrno(code);
}

std::string SystemErrorReason(int code) {
  return code == kNotRegularFile ? kNotRegularFileReason : std::strerror(code);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t separator = path.rfind('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string SystemPath(const std::string& path) { return path; }

std::string CurrentFolder() {
  std::string folder(256, '\0');
  for (;;) {
    if (::getcwd(folder.data(), folder.size()) != nullptr) {
      folder.resize(std::strlen(folder.c_str()));
      return folder;
    }
    if (errno != ERANGE) return {};
    folder.resize(folder.size() * 2);
  }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace platform
