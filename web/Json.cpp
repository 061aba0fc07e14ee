// JSON strings for the page.
#include "web/Json.h"

#include <cstdio>

namespace web {

// Appends the quoted text byte by byte after whatever json already holds, so a caller can build a
// document piece by piece.
void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      // Bytes of 0x80 and up arrive here because the test above compares them unsigned; as a
      // negative char they would pass for control characters.
      json += c;
    }
  }
  json += '"';
}

}  // namespace web
