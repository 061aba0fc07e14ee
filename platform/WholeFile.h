// Reading a whole file into memory: the one read behind tile bitmaps, level files and the
// drawing tests' reference, so that a folder, a missing file or a failing read meets the same
// checks everywhere. Each caller turns a failure into its own error for the player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads the whole file at path into bytes, reusing their storage; afterwards bytes.size() is
// the number of bytes read. Returns 0, or the errno value of the failure: of opening, of
// reading, or EISDIR when path names a folder. Interrupted reads are retried, and the file is
// closed on every path.
[[nodiscard]] int ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace platform
