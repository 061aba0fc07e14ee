// Tests of the file dialogs' filter, read once for every front end: pairs, patterns trimmed and
// split, a missing pattern letting every file through, and a trailing empty part ending it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileFilter.h"

namespace platform {
namespace {

TEST(ParseFilter, ReadsPairsOfDescriptionAndPatterns) {
  using Pairs = std::vector<FilterPair>;
  const struct {
    const char* filter;
    Pairs pairs;
    std::vector<std::string> all;
  } kCases[] = {
      {"Text File (*.txt)|*.txt", {{"Text File (*.txt)", {"*.txt"}}}, {"*.txt"}},
      {"Pictures|*.bmp; *.dib ;", {{"Pictures", {"*.bmp", "*.dib"}}}, {"*.bmp", "*.dib"}},
      {"Text|*.txt|All files|*.*|Again|*.txt",
       {{"Text", {"*.txt"}}, {"All files", {"*.*"}}, {"Again", {"*.txt"}}},
       {"*.txt", "*.*"}},
      {"Anything", {{"Anything", {"*"}}}, {"*"}},
      {"Blank|  ", {{"Blank", {"*"}}}, {"*"}},
      {"|*.txt", {{"", {"*.txt"}}}, {"*.txt"}},
      {"Text|*.txt|", {{"Text", {"*.txt"}}}, {"*.txt"}},
      {"", {}, {}},
  };
  for (const auto& c : kCases) {
    const Pairs pairs = ParseFilter(c.filter);
    EXPECT_EQ(pairs.size(), c.pairs.size()) << c.filter;
    EXPECT_TRUE(pairs == c.pairs) << c.filter;
    EXPECT_EQ(AllPatterns(pairs), c.all) << c.filter;
  }
  EXPECT_EQ(JoinPatterns({"*.bmp", "*.dib"}, ";"), "*.bmp;*.dib");
}

}  // namespace
}  // namespace platform
