// The game's texts are UTF-8 on every system; the Windows API's are UTF-16. This one pair
// converts between them, the same on every system, with the test of well-formed UTF-8 that
// names typed by the player must pass.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether text is well-formed UTF-8: every sequence complete, in its shortest form, no
// surrogate (U+D800 to U+DFFF) and nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

// text as UTF-16. Each ill-formed part becomes U+FFFD, as the system's own conversion does; a
// path is checked with IsUtf8 first, so that no file is named other than it was given.
std::u16string Utf16(std::string_view text);

// text as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf8(std::u16string_view text);

}  // namespace platform
