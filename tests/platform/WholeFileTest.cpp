// Reading a whole file: every byte whatever the buffer held before, files whose size says
// nothing, and each failure as its errno value.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/WholeFile.h"
#include "support/TempFolder.h"

namespace {

using platform::ReadFileBytes;
using Bytes = std::vector<std::uint8_t>;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(ReadFileBytes, ReadsEveryByteWhateverTheBufferHeld) {
  const std::uint32_t seed = 1216;
  platform::Random random(seed);
  std::string large(200000, '\0');
  for (char& c : large) c = static_cast<char>(random.Next(256));
  const std::string contents[] = {
      "",   "x", std::string("a\0\x1a\r\nb", 6), std::string(65536, 'c'), std::string(65537, 'd'),
      large};
  const testing_support::TempFolder folder;
  for (const std::string& content : contents) {
    testing_support::WriteFile(folder / "file", content);
    for (const std::size_t held : {std::size_t{0}, std::size_t{3}, content.size() + 70000}) {
      Bytes bytes(held, 0x55);
      ASSERT_EQ(ReadFileBytes(folder / "file", bytes), 0);
      EXPECT_EQ(bytes, AsBytes(content))
          << content.size() << " bytes over a buffer of " << held << ", seed " << seed;
    }
  }
}

TEST(ReadFileBytes, AFileWhoseSizeSaysNothingIsReadToItsEnd) {
  const std::string path = "/proc/self/cmdline";  // its size shows as 0
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in);
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty());
  Bytes bytes;
  ASSERT_EQ(ReadFileBytes(path, bytes), 0);
  EXPECT_EQ(bytes, AsBytes(expected));
}

TEST(ReadFileBytes, FailuresAreTheirErrnoValues) {
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "file", "x");
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {folder / "missing", ENOENT},
      {folder.Path(), EISDIR},
      {folder / "file/inside", ENOTDIR},
      {folder / std::string(300, 'n'), ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    Bytes bytes{1, 2, 3};
    EXPECT_EQ(ReadFileBytes(c.path, bytes), c.error) << c.path;
  }
}

}  // namespace
