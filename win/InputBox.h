// The input box: a modal dialog built in memory, with a caption, a prompt, an edit field preset
// with a default text and selected (at most platform::kInputLimit characters), and OK and
// Cancel; Enter is OK, Escape or the close box Cancel.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace win {

// The text typed when OK is pressed; nullopt when the box is cancelled. owner may be nullptr.
std::optional<std::wstring> RunInputBox(HWND owner, const std::wstring& caption,
                                        const std::wstring& prompt,
                                        const std::wstring& defaultText);

}  // namespace win
