// The operating system's part of the platform: the few calls whose form differs between
// systems, implemented once for each (SystemPosix.cpp, SystemWindows.cpp; the build compiles
// the one for its target). Everything else in the core is the same on every system and reaches
// files only through these calls and ReadFileChunks (platform/WholeFile.h).
//
// A system error code is what the system itself reports: errno on POSIX, GetLastError() on
// Windows; 0 means success. Paths and texts are UTF-8 on every system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

namespace platform {

// The steps of an atomic write, named so tests can make any one of them fail.
enum class WriteStep { Create, Write, Flush, Rename };

// Called before each step; returning a non-zero system error code makes that step fail with
// it. Only tests set it.
using WriteFaultHook = std::function<int(WriteStep step, std::size_t writeIndex)>;

// Whether an atomic write may move its file over a file already at its path.
enum class Overwrite { Allowed, Refused };

// What WriteFileAtomic returns instead of a system error code when it was refused to overwrite
// and a file is at the path as its file is moved into place: nothing was written.
inline constexpr int kFileTaken = -1;

// Writes content to a temporary file in path's folder, flushes it to disk and moves it over
// path, so path holds either its old bytes or all of content. Writes go in chunks of at most
// 64 KiB, each counted by writeIndex. On any failure the temporary file is removed, path is
// left as it was, and the system error code is returned; 0 on success.
// With Overwrite::Refused the move takes path only while no file is there, in one step where
// the system has one (POSIX: a rename that refuses to replace, else a hard link; Windows: a
// move without replacing); else kFileTaken, and nothing was written. Only on a file system
// with neither (the page's in-memory one, where nothing else runs meanwhile) is path looked at
// just before the move. A folder at path is refused as a plain move over it would be.
[[nodiscard]] int WriteFileAtomic(const std::string& path, std::string_view content,
                                  const WriteFaultHook& fault = {},
                                  Overwrite overwrite = Overwrite::Allowed);

// Whether a save of path would write over something: true when anything but a folder is there
// (a file, a link, a device), false when nothing is or a folder is, which a save cannot replace
// and refuses with its own error.
bool FileThere(const std::string& path);

// Whether path names something that is there but is no regular file (a folder, a FIFO, a
// device), found without opening it. Only a name for a refusal: what is read is judged on what
// was opened (ReadFileChunks), since the path may name something else by then. False when
// nothing is there or it cannot be looked at.
bool IsSpecialFile(const std::string& path);

// The input/output error the player sees for a system error code; for kNotRegularFile
// (platform/WholeFile.h) the one a folder in place of the file gives, "File access denied".
InOutError InOutErrorFromSystem(int code);

// The system's own description of an error code, as the tile error shows it; for
// kNotRegularFile, kNotRegularFileReason.
std::string SystemErrorReason(int code);

// The last part of path, the file's own name: after the last "/" (on Windows "\" or "/").
std::string FileNameOf(const std::string& path);

// path as the system writes paths to its users (on Windows with backslashes).
std::string SystemPath(const std::string& path);

// The current working folder, or an empty string when the system cannot tell.
std::string CurrentFolder();

// The program's command-line arguments in UTF-8, the program's own name first, from main's
// argc and argv (on Windows from the wide command line, whatever the code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
