// Line-oriented text files: reading with the game's line rules, line by line and only as far
// as the reader needs, and an atomic CR LF writer for saves, so a failed save never destroys
// the file it was replacing.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/System.h"

namespace platform {

// The longest line a level file may have, in bytes before its LF (CRs counted): files come
// from strangers, and no line of one costs more than this to read.
inline constexpr std::size_t kLongestLine = 65536;

// Hands each line to take as it ends: the line's text, and cut set when the line passed the
// limit, in which case text is its first bytes. Returning false stops the reading.
using TakeLine = std::function<bool(std::string_view text, bool cut)>;

// Splits content handed in pieces into lines by the rules of SplitLines. A line whose bytes
// before its LF, CRs included, pass limit is handed at once, cut, and ends the splitting, so
// no more than limit bytes of a line are ever kept.
class LineSplitter {
 public:
  LineSplitter(std::size_t limit, TakeLine take);
  // Splits the next piece; false once the splitting has ended (take said so, a line was cut,
  // or a Ctrl-Z ended the file), after which nothing more is read.
  bool Feed(std::string_view piece);
  // The content has ended: hands its last line when that line has no line end.
  void Finish();

 private:
  bool EndLine();
  std::size_t limit_;
  TakeLine take_;
  std::string line_;
  std::size_t length_ = 0;  // bytes of the current line so far, dropped CRs included
  bool started_ = false;    // a byte of the current line was read, a dropped CR included
  bool ended_ = false;
};

// Splits file content into lines: a line ends at LF or CR LF; a CR not followed by LF is
// dropped and does not end the line; the last line needs no line end; lines are kept whole
// and not trimmed; a byte 26 (Ctrl-Z) at the start of a line ends the file. A Ctrl-Z inside a
// line stays part of it. An empty content has no lines.
std::vector<std::string> SplitLines(std::string_view content);

// Reads the file at path line by line with a LineSplitter of that limit, handing each line to
// take, until the file ends, take returns false or a line is cut; the rest of the file is never
// read. Throws InOutError (from the system's error code) when it cannot be opened or read. The
// file is closed on every path.
void ReadLines(const std::string& path, std::size_t limit, const TakeLine& take);

// Reads the whole file at path and splits it with SplitLines, however long its lines.
std::vector<std::string> ReadLines(const std::string& path);

// Writes each line followed by CR LF with WriteFileAtomic (platform/System.h): to a temporary
// file in path's folder, flushed to disk and moved over path. On any failure the temporary
// file is removed, path is left as it was, and InOutError is thrown. With Overwrite::Refused
// the file is written only if no file is at path as it is moved into place: false when one
// is, and nothing was written; otherwise true.
bool WriteLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                      const WriteFaultHook& fault = {}, Overwrite overwrite = Overwrite::Allowed);

}  // namespace platform
