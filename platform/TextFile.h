// Line-oriented text files: reading with the game's line rules, and an atomic CR LF writer
// for saves, so a failed save never destroys the file it was replacing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/System.h"

namespace platform {

// Splits file content into lines: a line ends at LF or CR LF; a CR not followed by LF is
// dropped and does not end the line; the last line needs no line end; lines are kept whole
// and not trimmed; a byte 26 (Ctrl-Z) at the start of a line ends the file. A Ctrl-Z inside a
// line stays part of it. An empty content has no lines.
std::vector<std::string> SplitLines(std::string_view content);

// Reads the whole file at path and splits it with SplitLines. Throws InOutError (from the
// system's error code) when it cannot be opened or read. The file is closed on every path.
std::vector<std::string> ReadLines(const std::string& path);

// Writes each line followed by CR LF with WriteFileAtomic (platform/System.h): to a temporary
// file in path's folder, flushed to disk and moved over path. On any failure the temporary
// file is removed, path is left as it was, and InOutError is thrown.
void WriteLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                      const WriteFaultHook& fault = {});

}  // namespace platform
