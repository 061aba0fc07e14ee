// Line-oriented text files: the game's line rules for reading, and saves written to a temporary
// file that replaces the old one only once it is safely on disk.
#include "platform/TextFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Error.h"
#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

constexpr char kEndOfFile = 26;  // Ctrl-Z
constexpr std::size_t kChunkSize = 65536;

[[noreturn]] void ThrowForErrno(int errnoValue) { throw InOutErrorFromErrno(errnoValue); }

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
int WriteAll(int fd, const std::string& data, const WriteFaultHook& fault) {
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

}  // namespace

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  std::string line;
  bool lineStarted = false;  // a byte of the current line was read, a dropped CR included
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (!lineStarted && c == kEndOfFile) return lines;
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      lineStarted = false;
      continue;
    }
    lineStarted = true;
    if (c == '\r') {
      if (i + 1 < content.size() && content[i + 1] == '\n') {
        lines.push_back(std::move(line));
        line.clear();
        lineStarted = false;
        ++i;
      }
      continue;
    }
    line += c;
  }
  if (lineStarted) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (const int error = ReadFileBytes(path, bytes)) ThrowForErrno(error);
  return SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                      const WriteFaultHook& fault) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = (slash == std::string::npos ? "./" : folder) + "." + name + ".XXXXXX";

  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += "\r\n";
  }

  if (const int injected = Injected(fault, WriteStep::Create)) ThrowForErrno(injected);
  FileDescriptor file(::mkstemp(pattern.data()));
  if (file.Get() < 0) ThrowForErrno(errno);
  TemporaryFile temporary(pattern);
  // mkstemp creates the file readable by its owner only; a save gets ordinary permissions.
  if (::fchmod(file.Get(), 0666 & ~CurrentUmask()) != 0) ThrowForErrno(errno);

  if (const int failed = WriteAll(file.Get(), content, fault)) ThrowForErrno(failed);

  if (const int injected = Injected(fault, WriteStep::Flush)) ThrowForErrno(injected);
  if (::fsync(file.Get()) != 0) ThrowForErrno(errno);
  if (const int failed = file.Close()) ThrowForErrno(failed);

  if (const int injected = Injected(fault, WriteStep::Rename)) ThrowForErrno(injected);
  if (::rename(temporary.Name().c_str(), path.c_str()) != 0) ThrowForErrno(errno);
  temporary.Release();

  // Makes the rename itself durable; a folder that cannot be synced does not undo the save.
  const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
}

}  // namespace platform
