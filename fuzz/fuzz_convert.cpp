// Fuzz target for the number prompts' and level files' integer conversion: TryStrToInt must
// agree with a slow reference of the same rules on every text, and accepted decimal text must
// survive IntToStr and back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Convert.h"

namespace {

// The rules spelled out one character at a time, with the magnitude kept as a digit string
// so no length of input can overflow it.
std::optional<std::int32_t> ReferenceStrToInt(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;

  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }

  bool hex = false;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    hex = true;
    at += 2;
  } else if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
    hex = true;
    at += 1;
  }

  const std::string_view digits = text.substr(at);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!decimal && !(hex && hexLetter)) return std::nullopt;
  }

  std::string_view significant =
      digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  if (hex) {
    if (significant.size() > 8) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : significant) {
      const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    if (negative) value = (std::uint64_t{1} << 32) - value;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
  }

  // Decimal: compare the significant digits with the limit's as strings of equal length.
  const std::string_view limit = negative ? "2147483648" : "2147483647";
  if (significant.size() > limit.size()) return std::nullopt;
  if (significant.size() == limit.size() && significant > limit) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : significant) magnitude = magnitude * 10 + (c - '0');
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// The canonical decimal form of accepted decimal text: no spaces, no "+", no leading zeros,
// and no "-" before zero.
std::string CanonicalDecimal(std::string_view text) {
  text.remove_prefix(text.find_first_not_of(' '));
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return (negative ? "-" : "") + std::string(text.substr(first));
}

// Accepted text is hexadecimal exactly when it holds one of the prefixes' letters.
bool IsHexText(std::string_view text) {
  return text.find_first_of("$xX") != std::string_view::npos;
}

[[noreturn]] void Disagree(std::string_view text, const char* what) {
  std::fprintf(stderr, "fuzz_convert: %s for \"", what);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fprintf(stderr, "\"\n");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> got = platform::TryStrToInt(text);
  const std::optional<std::int32_t> expected = ReferenceStrToInt(text);
  if (got != expected) Disagree(text, "TryStrToInt differs from the reference");

  if (got && !IsHexText(text)) {
    const std::string written = platform::IntToStr(*got);
    if (written != CanonicalDecimal(text)) Disagree(text, "IntToStr is not the canonical form");
    if (platform::TryStrToInt(written) != got) Disagree(text, "IntToStr does not read back");
  }
  return 0;
}
