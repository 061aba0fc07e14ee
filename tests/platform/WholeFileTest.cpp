// Reading files: chunks that hold every byte and stop when asked, a whole file whatever the
// buffer held before, files whose size says nothing, each failure as its errno value, and what
// is no regular file refused without waiting on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/Random.h"
#include "platform/WholeFile.h"
#include "support/Fifo.h"
#include "support/TempFolder.h"

namespace {

using platform::ReadFileBytes;
using platform::ReadFileChunks;
using Bytes = std::vector<std::uint8_t>;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(ReadFileChunks, HandsEveryByteInOrderInNonEmptyChunks) {
  const testing_support::TempFolder folder;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
                                 std::size_t{65537}, std::size_t{300000}}) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 % 251);
    testing_support::WriteFile(folder / "file", content);
    std::string got;
    bool emptyChunk = false;
    ASSERT_EQ(ReadFileChunks(folder / "file",
                             [&](std::span<const std::uint8_t> chunk) {
                               emptyChunk = emptyChunk || chunk.empty();
                               got.append(chunk.begin(), chunk.end());
                               return true;
                             }),
              0);
    EXPECT_EQ(got, content) << size << " bytes";
    EXPECT_FALSE(emptyChunk) << size << " bytes";
  }
}

// A huge sparse file costs one chunk when the first is all the reader wants.
TEST(ReadFileChunks, StopsReadingWhenConsumeSaysSo) {
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "huge", "");
  std::filesystem::resize_file(folder / "huge", std::uintmax_t{1} << 30);
  int chunks = 0;
  std::size_t bytes = 0;
  EXPECT_EQ(ReadFileChunks(folder / "huge",
                           [&](std::span<const std::uint8_t> chunk) {
                             ++chunks;
                             bytes += chunk.size();
                             return false;
                           }),
            0);
  EXPECT_EQ(chunks, 1);
  EXPECT_LE(bytes, std::size_t{1} << 20);
}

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

// A FIFO or a device named like a file is refused on what was opened, without a read and
// without waiting for a writer; a folder keeps its own error. Before, the FIFO's opening waited
// for ever (here until the FIFO's deadline lets it go on with an empty file).
TEST(ReadFileBytes, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  const testing_support::TempFolder folder;
  testing_support::Fifo fifo(folder / "pipe.txt");
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {fifo.Path(), platform::kNotRegularFile},
      {"/dev/null", platform::kNotRegularFile},
      {"/dev/zero", platform::kNotRegularFile},
      {folder.Path(), EISDIR},
  };
  for (const auto& c : cases) {
    Bytes bytes{1, 2, 3};
    EXPECT_EQ(ReadFileBytes(c.path, bytes), c.error) << c.path;
    bool called = false;
    EXPECT_EQ(ReadFileChunks(c.path,
                             [&called](std::span<const std::uint8_t>) {
                               called = true;
                               return true;
                             }),
              c.error)
        << c.path;
    EXPECT_FALSE(called) << c.path;
  }
  EXPECT_FALSE(fifo.ReleasedAWaitingReader());
}

// A command's own input may be a pipe: with FileKinds::Any it is read to its end.
TEST(ReadFileBytes, AnyKindOfFileReadsAPipe) {
  const testing_support::TempFolder folder;
  testing_support::Fifo fifo(folder / "script");
  std::thread writer([&fifo] {
    const int file = ::open(fifo.Path().c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0) return;
    const std::string text = "seed 1\n";
    EXPECT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(file);
  });
  Bytes bytes;
  EXPECT_EQ(ReadFileBytes(fifo.Path(), bytes, platform::FileKinds::Any), 0);
  writer.join();
  EXPECT_EQ(bytes, AsBytes("seed 1\n"));
}

// A front end's file layer: what it takes is read from it, with its own answer, and whatever it
// leaves goes to the system's read as if there were no layer; without one, the system reads all.
TEST(ReadFileBytes, TheFileLayerAnswersWhatItTakesAndLeavesTheRestToTheSystem) {
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "on-disk", "disk");
  testing_support::WriteFile(folder / "in-layer", "disk under the layer");
  // A layer is a plain function: what it serves is kept where it can see it.
  static std::string taken;
  static std::string refused;
  taken = folder / "in-layer";
  refused = folder / "refused";
  platform::SetFileLayer([](const std::string& path, Bytes& bytes) {
    if (path == taken) {
      bytes = AsBytes("layer");
      return 0;
    }
    if (path == refused) return EACCES;
    return platform::kNotInFileLayer;
  });
  const struct {
    std::string path;
    int error;
    std::string bytes;
  } layered[] = {
      {folder / "in-layer", 0, "layer"}, {folder / "refused", EACCES, ""},
      {folder / "on-disk", 0, "disk"},   {folder / "missing", ENOENT, ""},
      {folder.Path(), EISDIR, ""},
  };
  for (const auto& c : layered) {
    Bytes bytes;
    EXPECT_EQ(ReadFileBytes(c.path, bytes), c.error) << c.path;
    if (c.error == 0) {
      EXPECT_EQ(bytes, AsBytes(c.bytes)) << c.path;
    }
  }
  platform::SetFileLayer(nullptr);
  Bytes bytes;
  ASSERT_EQ(ReadFileBytes(folder / "in-layer", bytes), 0);
  EXPECT_EQ(bytes, AsBytes("disk under the layer"));
}

}  // namespace
