// Tests of the string <-> integer conversion used by the number prompts and level files.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Convert.h"
#include "platform/Error.h"

namespace platform {
namespace {

using namespace std::string_view_literals;

// Checks the conversion from tables: texts with the value they must give, texts that must be
// refused, and integers with their decimal text. The first two kinds run through both TryStrToInt,
// which reports a refusal as an empty optional, and StrToInt, which throws ConvertError, so the
// two functions cannot drift apart. The last test joins both directions by reading back what
// IntToStr wrote.
struct Accepted {
  std::string_view text;
  std::int32_t value;
};

// Decimal must fit the signed 32-bit range, but hexadecimal may fill all 32 bits and is read as
// two's complement: $FFFFFFFF is -1. A minus sign negates that result, so -$FFFFFFFF gives 1 and
// -$80000000 wraps back to the minimum.
constexpr Accepted kAccepted[] = {
    {"0", 0},
    {"123", 123},
    {"   42", 42},
    {"+7", 7},
    {"-7", -7},
    {"  -7", -7},
    {"-0", 0},
    {"007", 7},
    {"-000000000000000000000000012", -12},
    {"2147483647", 2147483647},
    {"+2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"$1F", 31},
    {"$ff", 255},
    {"x10", 16},
    {"X10", 16},
    {"0x10", 16},
    {"0XaBc", 0xABC},
    {"0x7FFFFFFF", 2147483647},
    {"$FFFFFFFF", -1},
    {"$80000000", std::numeric_limits<std::int32_t>::min()},
    {"$00000000000FFFFFFFF", -1},
    {"$0", 0},
    {"0x0", 0},
    {"-$10", -16},
    {"  +$10", 16},
    {"-$80000000", std::numeric_limits<std::int32_t>::min()},
    {"-$FFFFFFFF", 1},
    {"-0x7FFFFFFF", -2147483647},
};

TEST(Convert, AcceptsNumbersInEveryForm) {
  for (const Accepted& c : kAccepted) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(TryStrToInt(c.text), c.value);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
}

// Only spaces may come first, and nothing may follow the digits. Hexadecimal is refused once its
// value needs more than 32 bits, as $100000000 does.
constexpr std::string_view kRefused[] = {
    "",
    " ",
    "    ",
    "+",
    "-",
    " -",
    "\t5",
    "5 ",
    "5\t",
    " 5 5",
    "- 5",
    "--5",
    "+-5",
    "++5",
    "2147483648",
    "-2147483649",
    "99999999999999999999",
    "5a",
    "1e3",
    "1,000",
    "0b1",
    "$",
    "x",
    "0x",
    "-$",
    "$G",
    "$-5",
    "0x-5",
    "00x10",
    "$0x10",
    "$123456789",
    "$100000000",
    "\xef\xbc\x95",
};

TEST(Convert, RefusesEverythingElseWithTheTextInTheMessage) {
  for (std::string_view text : kRefused) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(TryStrToInt(text), std::nullopt);
    try {
      StrToInt(text);
      ADD_FAILURE() << "no ConvertError";
    } catch (const ConvertError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

// The sv suffix keeps the NUL, so the view holds two characters. Without it the text would end at
// the NUL and be a plain, accepted 5.
TEST(Convert, RefusesAnEmbeddedNul) { EXPECT_EQ(TryStrToInt("5\0"sv), std::nullopt); }

TEST(Convert, IntToStrIsPlainDecimal) {
  constexpr struct {
    std::int64_t value;
    std::string_view text;
  } kCases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : kCases) EXPECT_EQ(IntToStr(c.value), c.text);
}

TEST(Convert, IntToStrOfAnyInt32ReadsBack) {
  for (const std::int32_t value : {std::numeric_limits<std::int32_t>::min(), -1000001, -1, 0, 1, 99,
                                   std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(StrToInt(IntToStr(value)), value);
  }
}

}  // namespace
}  // namespace platform
