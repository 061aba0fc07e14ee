// Reading files: the one read behind tile bitmaps, level files and the drawing tests'
// reference, so that a folder, a missing file or a failing read meets the same checks
// everywhere. Each caller turns a failure into its own error for the player.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// What ReadFileChunks takes: a level or a tile is read only from a regular file, since what is
// not one (a FIFO, a device) may hold the read up for ever or never end; a command's own input
// (the scenario runner's script) may also be a pipe or a device, as its user named it.
enum class FileKinds { RegularOnly, Any };

// What ReadFileChunks returns instead of a system error code for a path that opened as
// something other than a regular file or a folder (a FIFO, a device, a socket), with
// FileKinds::RegularOnly: nothing of it was read. The player sees what a folder in place of the
// file shows, "File access denied" (InOutErrorFromSystem, platform/System.h).
inline constexpr int kNotRegularFile = -2;
// The reason SystemErrorReason gives for kNotRegularFile, on every system.
inline constexpr const char* kNotRegularFileReason = "Not a regular file";

// Opens path for reading and hands its bytes to consume in successive chunks until the
// file ends or consume returns false. Returns 0, or the error code for the failure.
// The error code is the system's own (platform/System.h); a folder in place of the file fails
// (EISDIR on POSIX, access denied on Windows). With FileKinds::RegularOnly anything else that
// is no regular file fails with kNotRegularFile, found on what was opened, and the opening never
// waits (POSIX: O_NONBLOCK; Windows: opening waits for nothing, and reading only a disk file).
// Interrupted reads are retried, and the file is closed on every path. This is the system's
// part of reading: each system implements it.
int ReadFileChunks(const std::string& path,
                   const std::function<bool(std::span<const std::uint8_t>)>& consume,
                   FileKinds kinds = FileKinds::RegularOnly);

// Reads the whole file at path into bytes, reusing their storage; afterwards bytes.size() is
// the number of bytes read. Returns 0, or the error code of ReadFileChunks with those kinds. The
// front end's file layer (SetFileLayer) is asked first.
[[nodiscard]] int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                                FileKinds kinds = FileKinds::RegularOnly);

// What a file layer returns for a path it leaves to the system's read.
inline constexpr int kNotInFileLayer = -1;

// A faster way to the same files as the system's, for whole reads: a front end whose files live
// in its own memory (the page's) can give one. It reads the whole file at path into bytes and
// returns 0, or returns kNotInFileLayer and leaves the read to ReadFileChunks. It must leave
// every path that is not an ordinary file it can read as it is now (a missing file, a folder, a
// link), so that every failure is the system's own, with its own error code.
using FileLayer = int (*)(const std::string& path, std::vector<std::uint8_t>& bytes);

// Puts layer in front of the system's reads for ReadFileBytes; nullptr (the default) reads
// through the system alone.
void SetFileLayer(FileLayer layer);

}  // namespace platform
