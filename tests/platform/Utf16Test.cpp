// Tests of the one UTF-8/UTF-16 pair: characters of every length and both planes round-trip,
// every ill-formed part becomes one U+FFFD, and a lone surrogate never turns into another
// character.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf16.h"

namespace platform {
namespace {

// Runs the conversions over tables of matching UTF-8 and UTF-16 text. Well-formed text must
// survive both directions, while ill-formed text is checked one way only, because a replacement
// character no longer tells what it replaced. IsUtf8 has to agree with the converter about which
// input is well formed.
TEST(Utf16, WellFormedTextRoundTrips) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } kCases[] = {
      {"", u""},
      {"Levels\\01-first-shot.txt", u"Levels\\01-first-shot.txt"},
      {"\xc3\x9cn\xc3\xaf"
       "code",
       u"\u00dcn\u00efcode"},
      {"\xe2\x82\xac", u"\u20ac"},
      {"\xef\xbf\xbf", u"\uffff"},
      {"\xf0\x9f\x9a\x80", u"\U0001F680"},
      {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      {std::string("nul\0x", 5), std::u16string(u"nul\0x", 5)},
  };
  for (const auto& c : kCases) {
    EXPECT_TRUE(IsUtf8(c.utf8)) << c.utf8;
    EXPECT_EQ(Utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, IllFormedPartsBecomeOneReplacementEach) {
  const struct {
    std::string utf8;
    // The count depends on the lead byte: E0 80 AF has a three-byte lead and gives one
    // replacement, but C0 can never lead, so C0 AF gives two.
    std::u16string utf16;
  } kCases[] = {
      {"a\x80z", u"a\ufffdz"},         {"a\xc3", u"a\ufffd"},       {"a\xe2\x82z", u"a\ufffdz"},
      {"\xc0\xaf", u"\ufffd\ufffd"},   {"\xe0\x80\xaf", u"\ufffd"}, {"\xed\xa0\x80x", u"\ufffdx"},
      {"\xf4\x90\x80\x80", u"\ufffd"}, {"\xff", u"\ufffd"},
  };
  for (const auto& c : kCases) {
    EXPECT_FALSE(IsUtf8(c.utf8)) << c.utf8;
    EXPECT_EQ(Utf16(c.utf8), c.utf16) << c.utf8;
  }
}

TEST(Utf16, ALoneSurrogateBecomesAReplacementNotAnotherCharacter) {
  const struct {
    // Order matters: DC00 D800 is two lone halves, while D83D DE80 joins to 0x10000 + 0x3D * 0x400
    // + 0x280 = U+1F680.
    std::u16string utf16;
    std::string utf8;
  } kCases[] = {
      {u"a\xd800", "a\xef\xbf\xbd"},
      {std::u16string{u'\xd800', u'a'},
       "\xef\xbf\xbd"
       "a"},
      {std::u16string{u'\xdc00', u'\xd800'}, "\xef\xbf\xbd\xef\xbf\xbd"},
      {std::u16string{u'\xd83d', u'\xde80'}, "\xf0\x9f\x9a\x80"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Utf8(c.utf16), c.utf8);
}

}  // namespace
}  // namespace platform
