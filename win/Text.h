// The game's texts are UTF-8; the Windows API's are UTF-16 in wchar_t. These hand the one
// conversion pair (platform/Utf16.h) the Windows API's character type, and take paths apart.
#pragma once

#include <string>
#include <string_view>

#include "platform/Utf16.h"

namespace win {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API's wchar_t is UTF-16");

inline std::wstring Wide(std::string_view text) {
  const std::u16string wide = platform::Utf16(text);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string Utf8(std::wstring_view text) {
  return platform::Utf8(std::u16string(text.begin(), text.end()));
}

// The folder a program file stands in, without the trailing separator.
std::wstring FolderOf(const std::wstring& path);
// The last part of a path, after its last "\" or "/".
std::wstring BaseName(const std::wstring& path);

// The full path of the running program's file.
std::wstring ProgramPath();

}  // namespace win
