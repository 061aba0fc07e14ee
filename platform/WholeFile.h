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

// Opens path for reading and hands its bytes to consume in successive chunks until the
// file ends or consume returns false. Returns 0, or the error code for the failure.
// The error code is the system's own (platform/System.h); a folder in place of the file fails
// (EISDIR on POSIX, access denied on Windows). Interrupted reads are retried, and the file is
// closed on every path. This is the system's part of reading: each system implements it.
int ReadFileChunks(const std::string& path,
                   const std::function<bool(std::span<const std::uint8_t>)>& consume);

// Reads the whole file at path into bytes, reusing their storage; afterwards bytes.size() is
// the number of bytes read. Returns 0, or the error code of ReadFileChunks. The front end's file
// layer (SetFileLayer) is asked first.
[[nodiscard]] int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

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
