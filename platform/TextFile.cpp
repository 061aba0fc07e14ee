// Line-oriented text files: the game's line rules for reading, and saves written to a temporary
// file that replaces the old one only once it is safely on disk.
#include "platform/TextFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <utility>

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

LineSplitter::LineSplitter(std::size_t limit, TakeLine take)
    : limit_(limit), take_(std::move(take)) {}

bool LineSplitter::EndLine() {
  const bool more = take_(line_, false);
  line_.clear();
  length_ = 0;
  started_ = false;
  ended_ = !more;
  return more;
}

bool LineSplitter::Feed(std::string_view piece) {
  // A LF ends the line; a CR is never kept, but a CR LF ends its line at the LF and a lone CR
  // still starts one.
  for (const char c : piece) {
    if (ended_) return false;
    if (c == '\n') {
      EndLine();
      continue;
    }
    if (!started_ && c == kEndOfFile) {
      ended_ = true;
      return false;
    }
    started_ = true;
    if (++length_ > limit_) {
      take_(line_, true);
      ended_ = true;
      return false;
    }
    if (c != '\r') line_ += c;
  }
  return !ended_;
}

void LineSplitter::Finish() {
  if (!ended_ && started_) EndLine();
  ended_ = true;
}

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  LineSplitter splitter(std::numeric_limits<std::size_t>::max(), [&](std::string_view line, bool) {
    lines.emplace_back(line);
    return true;
  });
  splitter.Feed(content);
  splitter.Finish();
  return lines;
}

void ReadLines(const std::string& path, std::size_t limit, const TakeLine& take) {
  LineSplitter splitter(limit, take);
  const int error = ReadFileChunks(path, [&](std::span<const std::uint8_t> chunk) {
    return splitter.Feed(
        std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size()));
  });
  if (error != 0) ThrowForErrno(error);
  splitter.Finish();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  ReadLines(path, std::numeric_limits<std::size_t>::max(), [&](std::string_view line, bool) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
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
