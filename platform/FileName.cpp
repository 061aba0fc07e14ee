// The check of a typed file name.
#include "platform/FileName.h"

#include <cstddef>

#include "platform/Services.h"
#include "platform/Utf16.h"

namespace platform {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || !IsUtf8(name)) return false;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\') return false;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xC2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
    if ((byte & 0xC0) != 0x80) ++characters;
  }
  return characters <= kInputLimit;
}

}  // namespace platform
