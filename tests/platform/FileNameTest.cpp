// Tests of the typed file name check: names that stay in their folder pass, every way out of it
// and every control character is refused, and the length counts characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/FileName.h"
#include "platform/Services.h"

namespace platform {
namespace {

using namespace std::string_literals;

TEST(IsPlainFileName, RefusesWhatCouldLeaveTheFolder) {
  std::string euros;
  for (std::size_t i = 0; i < kInputLimit; ++i) euros += "\u20ac";
  const struct {
    std::string name;
    bool plain;
  } kCases[] = {
      {"mine", true},
      {"my level.txt", true},
      {"..mine", true},
      {"a..b", true},
      {".hidden", true},
      {"caf\u00e9 \u00a0\u2028", true},
      {std::string(kInputLimit, 'n'), true},
      {euros, true},
      {"", false},
      {".", false},
      {"..", false},
      {"../Levels/02-two-walls", false},
      {"../../tmp/evil", false},
      {"a/b", false},
      {"/abs", false},
      {"a\\b", false},
      {"..\\up", false},
      {"nul\0x"s, false},
      {"tab\tx", false},
      {"line\nx", false},
      {"esc\x1bx", false},
      {"del\x7fx", false},
      {"c1\u0085x", false},
      {"c1\u009fx", false},
      {std::string(kInputLimit + 1, 'n'), false},
      {euros + "n", false},
      // What the page hands on for a lone surrogate, and other bytes that are no character.
      {"lone\xed\xa0\x80", false},
      {"low\xed\xbf\xbf", false},
      {"cut\xc3", false},
      {"overlong\xc0\xaf", false},
      {"stray\x80", false},
      {"past\xf4\x90\x80\x80", false},
      {"emoji\xf0\x9f\x9a\x80", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace platform
