// String <-> integer conversion with the exact rules the number prompts and level files use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Accepts: leading spaces (not tabs); then at most one "+" or "-" directly before the number;
// then either decimal digits (leading zeros allowed, value within -2147483648..2147483647) or
// a hexadecimal number introduced by "$", "x", "X", "0x" or "0X" (at most 8 significant hex
// digits, taken as 32-bit two's complement, so "$FFFFFFFF" is -1). Nothing may follow the
// digits, trailing spaces included; empty text is refused.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but throws ConvertError with the text when it is refused.
std::int32_t StrToInt(std::string_view text);

// Decimal, with a leading "-" when negative, no leading zeros or spaces.
std::string IntToStr(std::int64_t value);

}  // namespace platform
