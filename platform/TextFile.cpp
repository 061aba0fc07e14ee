// Line-oriented text files: the game's line rules for reading, and saves written to a temporary
// file that replaces the old one only once it is safely on disk.
#include "platform/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "platform/Error.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

constexpr char kEndOfFile = 26;  // Ctrl-Z

[[noreturn]] void ThrowForSystemError(int code) { throw InOutErrorFromSystem(code); }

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
  if (error != 0) ThrowForSystemError(error);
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

bool WriteLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                      const WriteFaultHook& fault, Overwrite overwrite) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += "\r\n";
  }
  const int failed = WriteFileAtomic(path, content, fault, overwrite);
  if (failed == kFileTaken) return false;
  if (failed != 0) ThrowForSystemError(failed);
  return true;
}

}  // namespace platform
