// UTF-8 and UTF-16.
#include "platform/Utf16.h"

#include <cstddef>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t point;      // kReplacement for an ill-formed part
  std::size_t length;  // bytes taken, at least 1
  bool wellFormed;
};

bool Continues(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The character starting at text[at]; an ill-formed part is taken as far as it could still have
// been a character (its lead byte and the continuation bytes that fit), so that one U+FFFD
// stands for it.
Decoded Decode(std::string_view text, std::size_t at) {
  // Where char is signed, a byte of 0x80 or more would be negative without this cast and pass for
  // ASCII in the next test.
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t point = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
    least = 0x10000;
  } else {
    // No character starts with these bytes: a continuation byte on its own, 0xC0 and 0xC1, which
    // could only begin overlong forms of ASCII, and 0xF5 upwards, which would lie past U+10FFFF.
    return {kReplacement, 1, false};
  }
  std::size_t taken = 1;
  for (; taken < length; ++taken) {
    // The byte that does not fit is left for the next call. E2 82 41 gives one U+FFFD for two
    // bytes, and the 41 is then read as "A".
    if (!Continues(text, at + taken)) return {kReplacement, taken, false};
    point = (point << 6) | (static_cast<unsigned char>(text[at + taken]) & 0x3F);
  }
  // The bytes fit the pattern but the value may not: E0 80 80 yields 0, below the least of 0x800
  // for three bytes, and ED A0 80 yields the surrogate U+D800.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return {kReplacement, length, false};
  }
  return {point, length, true};
}

// Writes point in its shortest form: U+20AC becomes E2 82 AC. Surrogates are not checked here;
// Utf8 replaces lone ones before calling.
void Append(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = Decode(text, at);
    if (!decoded.wellFormed) return false;
    at += decoded.length;
  }
  return true;
}

std::u16string Utf16(std::string_view text) {
  std::u16string wide;
  // Enough for any text: one to three bytes give one unit, and four give two.
  wide.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = Decode(text, at);
    at += decoded.length;
    if (decoded.point < 0x10000) {
      wide += static_cast<char16_t>(decoded.point);
    } else {
      // U+1F600 leaves 0xF600 here; its upper ten bits make D83D and its lower ten DE00.
      const char32_t above = decoded.point - 0x10000;
      wide += static_cast<char16_t>(0xD800 + (above >> 10));
      wide += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    }
  }
  return wide;
}

std::string Utf8(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
        text[at + 1] <= 0xDFFF) {
      Append(narrow, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                         (static_cast<char32_t>(text[at + 1]) - 0xDC00));
      // The low half is already used; without this step the loop would meet it again as a lone
      // surrogate and add a U+FFFD.
      ++at;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      Append(narrow, kReplacement);
    } else {
      Append(narrow, unit);
    }
  }
  return narrow;
}

}  // namespace platform
