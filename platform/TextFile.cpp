// Line-oriented text files: the game's line rules for reading, and saves written to a temporary
// file that replaces the old one only once it is safely on disk.
#include "platform/TextFile.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

constexpr char kEndOfFile = 26;  // Ctrl-Z

[[noreturn]] void ThrowForSystemError(int code) { throw InOutErrorFromSystem(code); }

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
  if (const int error = ReadFileBytes(path, bytes)) ThrowForSystemError(error);
  return SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                      const WriteFaultHook& fault) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += "\r\n";
  }
  if (const int failed = WriteFileAtomic(path, content, fault)) ThrowForSystemError(failed);
}

}  // namespace platform
