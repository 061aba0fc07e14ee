// Names typed for a file to be kept in a folder: a name that could reach outside the folder, or
// hold characters no file name should, is refused before anything is written.
#pragma once

#include <string_view>

namespace platform {

// Whether name names a file in a folder and nothing else: not empty, at most kInputLimit
// characters, neither "." nor "..", and no "/", "\" or control character (U+0000 to U+001F,
// U+007F to U+009F), and well-formed UTF-8 (platform::IsUtf8: a lone surrogate is no
// character). Characters are counted, not bytes.
bool IsPlainFileName(std::string_view name);

}  // namespace platform
