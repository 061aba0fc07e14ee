// Reading files: the one read behind tile bitmaps, level files and the drawing tests' reference,
// so that a folder, a missing file or a failing read meets the same checks everywhere. The
// operating system's calls are all in ReadFileChunks; each caller turns a failure into its own
// error for the player.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Opens path for reading and hands its bytes to consume in successive chunks until the
// file ends or consume returns false. Returns 0, or the error code for the failure.
// Here the code is the errno value: of opening, of reading, or EISDIR when path names a folder.
// Interrupted reads are retried, no chunk is empty, and the file is closed on every path.
int ReadFileChunks(const std::string& path,
                   const std::function<bool(std::span<const std::uint8_t>)>& consume);

// Reads the whole file at path into bytes, reusing their storage; afterwards bytes.size() is
// the number of bytes read. Returns 0, or ReadFileChunks' error code for the failure.
[[nodiscard]] int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace platform
