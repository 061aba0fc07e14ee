// String <-> integer conversion for the number prompts and the level files.
#include "platform/Convert.h"

#include "platform/Error.h"

namespace platform {

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal digits, all of text, with the sign applied; nullopt outside the 32-bit range.
std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  constexpr std::int64_t kLargestMagnitude = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLargestMagnitude) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Hexadecimal digits, all of text: at most 8 significant ones, taken as 32-bit two's
// complement, a minus sign negating modulo 2^32.
std::optional<std::int32_t> ParseHex(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  text.remove_prefix(at);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  if (text.starts_with("0x") || text.starts_with("0X")) return ParseHex(text.substr(2), negative);
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return ParseHex(text.substr(1), negative);
  }
  return ParseDecimal(text, negative);
}

std::int32_t StrToInt(std::string_view text) {
  const std::optional<std::int32_t> value = TryStrToInt(text);
  if (!value) throw ConvertError(std::string(text));
  return *value;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace platform
