// The game's texts are UTF-8; the Windows API's are UTF-16. These convert between the two.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);

// The folder a program file stands in, without the trailing separator.
std::wstring FolderOf(const std::wstring& path);
// The last part of a path, after its last "\" or "/".
std::wstring BaseName(const std::wstring& path);

// The full path of the running program's file.
std::wstring ProgramPath();

}  // namespace win
