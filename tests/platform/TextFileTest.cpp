// Tests of text files: the line rules, reading only as far as needed with every line bounded,
// read errors by code, and atomic saves that leave the old
// file untouched when any step fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/TextFile.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using Lines = std::vector<std::string>;

// The line rules, each case split whole and, as a file is read, in pieces of one byte.
const struct SplitCase {
  const char* name;
  // A dropped CR still counts as the start of a line. So "a\n\r" ends with an empty line, and in
  // "\r\x1a" the Ctrl-Z is no longer first in its line and is kept as text.
  std::string_view content;
  Lines lines;
} kSplitCases[] = {
    {"empty content", "", {}},
    {"no final line end", "a\nb", {"a", "b"}},
    {"final LF", "a\nb\n", {"a", "b"}},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"mixed line ends", "a\r\nb\nc", {"a", "b", "c"}},
    {"empty lines kept", "a\n\n\r\nb\n", {"a", "", "", "b"}},
    {"only a line end", "\n", {""}},
    {"lone CR dropped inside a line", "a\rb\n", {"ab"}},
    {"lone CR before CR LF", "a\r\r\nb", {"a", "b"}},
    {"lone CR at the end", "a\r", {"a"}},
    {"lone CR as the last line", "a\n\r", {"a", ""}},
    {"no trimming", "  x \t\n", {"  x \t"}},
    {"NUL kept", "a\0b"sv, {"a\0b"s}},
    {"Ctrl-Z at the start of a line ends the file", "a\n\x1a\nb\n", {"a"}},
    {"Ctrl-Z first of all",
     "\x1a"
     "a\n",
     {}},
    {"Ctrl-Z after CR LF", "a\r\n\x1a", {"a"}},
    {"Ctrl-Z inside a line kept", "a\x1a\nb", {"a\x1a", "b"}},
    {"Ctrl-Z ending the last line kept", "ab\x1a", {"ab\x1a"}},
    {"Ctrl-Z after a dropped CR kept", "\r\x1a", {"\x1a"}},
};

TEST(SplitLines, FollowsTheLineRules) {
  for (const auto& c : kSplitCases) EXPECT_EQ(SplitLines(c.content), c.lines) << c.name;
}

TEST(LineSplitter, GivesTheSameLinesWhateverThePieces) {
  for (const auto& c : kSplitCases) {
    Lines lines;
    LineSplitter splitter(kLongestLine, [&](std::string_view line, bool cut) {
      EXPECT_FALSE(cut) << c.name;
      lines.emplace_back(line);
      return true;
    });
    // CR and LF arrive in separate calls here, so the splitter has to carry its state from one
    // Feed to the next. Feeding also goes on after a Ctrl-Z has ended the text, and those bytes
    // must give no more lines.
    for (const char byte : c.content) splitter.Feed(std::string_view(&byte, 1));
    // A last line without a line end is handed over only now: without this call "a\nb" would lose
    // its b.
    splitter.Finish();
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

// Each line handed as {text, cut}; a cut line is the last.
using Handed = std::vector<std::pair<std::string, bool>>;

// Collects what the splitter hands over, together with the cut flag, and asks it to stop once
// `wanted` lines have come. The default of 100 is more than any case here produces, so it means no
// early stop.
Handed SplitWithLimit(std::string_view content, std::size_t limit, std::size_t wanted = 100) {
  Handed handed;
  LineSplitter splitter(limit, [&](std::string_view line, bool cut) {
    handed.emplace_back(line, cut);
    // The line is stored before the count is checked, so with wanted = 2 the second line is kept
    // and the false returned with it stops the splitter.
    return handed.size() < wanted;
  });
  splitter.Feed(content);
  splitter.Finish();
  return handed;
}

TEST(LineSplitter, CutsTheFirstLineLongerThanTheLimitAndStopsThere) {
  const struct {
    const char* name;
    // The limit is 4 for every row and counts the bytes read, not those kept. In "abcd\r\nx" the
    // CR is the fifth byte and cuts the line, and five CRs cut a line whose text is still empty.
    std::string_view content;
    std::size_t wanted;
    Handed handed;
  } kCases[] = {
      {"lines at the limit", "abcd\nefgh", 100, {{"abcd", false}, {"efgh", false}}},
      {"one byte more", "ab\nabcde\nnever", 100, {{"ab", false}, {"abcd", true}}},
      {"the last line too", "abcde", 100, {{"abcd", true}}},
      {"the CR of CR LF counts", "abcd\r\nx", 100, {{"abcd", true}}},
      {"dropped CRs count", "\r\r\r\r\rx\n", 100, {{"", true}}},
      {"a line at the limit with CR LF", "abc\r\nx", 100, {{"abc", false}, {"x", false}}},
      {"take stops the reading", "1\n2\n3\nabcdefgh", 2, {{"1", false}, {"2", false}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SplitWithLimit(c.content, 4, c.wanted), c.handed) << c.name;
  }
}

TEST(ReadLines, ReadsAndSplitsTheFile) {
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "level.txt", "first\r\nsecond\n\r\nlast");
  EXPECT_EQ(ReadLines(folder / "level.txt"), (Lines{"first", "second", "", "last"}));
}

// A file of 1 GiB (sparse, so it costs no disk) is read only as far as the reader needs.
TEST(ReadLines, ReadsAHugeFileOnlyAsFarAsNeeded) {
  const testing_support::TempFolder folder;
  const struct {
    const char* name;
    // Written first; the resize then fills the rest of the file with zero bytes. With an empty
    // start the file is one line without an end, which must be cut at kLongestLine.
    std::string start;
    std::size_t wanted;
    Handed handed;
  } kCases[] = {
      {"one line of zeros", "", 100, {{std::string(kLongestLine, '\0'), true}}},
      {"lines, then zeros", "1\r\n2\r\n", 2, {{"1", false}, {"2", false}}},
  };
  for (const auto& c : kCases) {
    testing_support::WriteFile(folder / "huge", c.start);
    std::filesystem::resize_file(folder / "huge", std::uintmax_t{1} << 30);
    const auto begin = std::chrono::steady_clock::now();
    Handed handed;
    ReadLines(folder / "huge", kLongestLine, [&](std::string_view line, bool cut) {
      handed.emplace_back(line, cut);
      return handed.size() < c.wanted;
    });
    // The lines alone would look the same if the whole gigabyte had been read, so the time taken
    // is what shows an early stop.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1)) << c.name;
    EXPECT_EQ(handed, c.handed) << c.name;
  }
}

// Gives the code of the InOutError that ReadLines throws, or 0 when the file was read. Any other
// exception passes through and fails the calling test.
int ReadErrorCode(const std::string& path) {
  try {
    ReadLines(path);
  } catch (const InOutError& error) {
    return error.Code();
  }
  return 0;
}

TEST(ReadLines, FailuresAreInOutErrorsByCode) {
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "file.txt", "x");
  const struct {
    // A folder in place of a file gives 5, a file used as a folder gives 3, and so does a name of
    // 300 bytes, which is over the usual limit of 255.
    std::string path;
    int code;
  } kCases[] = {
      {folder / "missing.txt", 2},        {folder / "missing/level.txt", 2},   {folder.Path(), 5},
      {folder / "file.txt/level.txt", 3}, {folder / std::string(300, 'n'), 3},
  };
  for (const auto& c : kCases) EXPECT_EQ(ReadErrorCode(c.path), c.code) << c.path;
}

TEST(ReadLines, UnreadableFileIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
  const testing_support::TempFolder folder;
  testing_support::WriteFile(folder / "locked.txt", "x");
  ASSERT_EQ(::chmod((folder / "locked.txt").c_str(), 0), 0);
  EXPECT_EQ(ReadErrorCode(folder / "locked.txt"), 5);
}

TEST(WriteLinesAtomic, WritesEveryLineWithCrLf) {
  const testing_support::TempFolder folder;
  const struct {
    // One empty line and no lines at all must stay different: the first writes a bare CR LF, the
    // second an empty file.
    Lines lines;
    std::string bytes;
  } kCases[] = {
      {{"first", "", "third ", "\x1a"}, "first\r\n\r\nthird \r\n\x1a\r\n"},
      {{""}, "\r\n"},
      {{}, ""},
  };
  for (const auto& c : kCases) {
    // Each row saves over the file of the row before, and the contents get shorter, so bytes left
    // from an older save would show.
    WriteLinesAtomic(folder / "save.txt", c.lines);
    EXPECT_EQ(testing_support::ReadFile(folder / "save.txt"), c.bytes);
    EXPECT_EQ(folder.Names(), Lines{"save.txt"});
  }
}

TEST(WriteLinesAtomic, NewFileGetsOrdinaryPermissions) {
  const testing_support::TempFolder folder;
  // The umask belongs to the whole process, so it is put back before the first ASSERT could leave
  // the test. With 027 an ordinary new file gets 0666 & ~027 = 0640; a temporary file created with
  // 0600 and merely renamed would fail here.
  const mode_t previous = ::umask(027);
  WriteLinesAtomic(folder / "save.txt", {"x"});
  ::umask(previous);
  struct stat status {};
  ASSERT_EQ(::stat((folder / "save.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Enough lines that the content takes several write calls.
Lines ManyLines() {
  Lines lines;
  // With CR LF this makes 228890 bytes: 7 fixed bytes for each of the 20000 lines, plus 88890
  // digits.
  for (int i = 0; i < 20000; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// One call of the hook as the test records it. The index counts the Write steps from 0 and is 0
// for the other steps; the defaulted comparison lets EXPECT_EQ check both fields at once.
struct Call {
  WriteStep step;
  std::size_t writeIndex;
  friend bool operator==(const Call&, const Call&) = default;
};

TEST(WriteLinesAtomic, AsksTheHookBeforeEveryStepInOrder) {
  const testing_support::TempFolder folder;
  std::vector<Call> calls;
  const WriteFaultHook record = [&](WriteStep step, std::size_t index) {
    // Returning 0 lets the step go ahead; another value makes it fail with that errno, as the next
    // test does.
    calls.push_back({step, index});
    return 0;
  };
  const Lines lines = ManyLines();
  WriteLinesAtomic(folder / "save.txt", lines, record);
  EXPECT_EQ(ReadLines(folder / "save.txt"), lines);

  // Five is Create, at least two Writes, Flush and Rename. It has to be an ASSERT, because the
  // lines below index from the end of the list.
  ASSERT_GE(calls.size(), 5u) << "content should take more than one write call";
  EXPECT_EQ(calls.front(), (Call{WriteStep::Create, 0}));
  // Everything between the first call and the last two must be a Write, numbered without gaps:
  // calls[1] has index 0, calls[2] index 1.
  for (std::size_t i = 1; i + 2 < calls.size(); ++i) {
    EXPECT_EQ(calls[i], (Call{WriteStep::Write, i - 1}));
  }
  EXPECT_EQ(calls[calls.size() - 2], (Call{WriteStep::Flush, 0}));
  EXPECT_EQ(calls.back(), (Call{WriteStep::Rename, 0}));
}

TEST(WriteLinesAtomic, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
  const struct {
    const char* name;
    WriteStep step;
    // The row with index 2 needs content that takes at least three writes. With fewer the hook
    // would never report its error, the save would succeed and the case would fail.
    std::size_t writeIndex;
    int errnoValue;
    int code;
  } kCases[] = {
      {"create", WriteStep::Create, 0, EACCES, 5},
      {"first write", WriteStep::Write, 0, ENOSPC, 112},
      {"later write", WriteStep::Write, 2, EDQUOT, EDQUOT},
      {"flush", WriteStep::Flush, 0, EIO, EIO},
      {"rename", WriteStep::Rename, 0, EBUSY, 32},
  };
  const std::string oldContent = "old\r\nlevel\r\n";
  // The same failures run with and without an old file, since the folder must end up as it began:
  // holding the old bytes in one case, empty in the other.
  for (const bool oldFileExists : {true, false}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (oldFileExists ? " over an old file" : " of a new file"));
      const testing_support::TempFolder folder;
      if (oldFileExists) testing_support::WriteFile(folder / "save.txt", oldContent);
      const WriteFaultHook fail = [&](WriteStep step, std::size_t index) {
        return step == c.step && index == c.writeIndex ? c.errnoValue : 0;
      };
      try {
        WriteLinesAtomic(folder / "save.txt", ManyLines(), fail);
        ADD_FAILURE() << "no InOutError";
      } catch (const InOutError& error) {
        EXPECT_EQ(error.Code(), c.code);
      }
      if (oldFileExists) {
        EXPECT_EQ(testing_support::ReadFile(folder / "save.txt"), oldContent);
        EXPECT_EQ(folder.Names(), Lines{"save.txt"});
      } else {
        EXPECT_EQ(folder.Names(), Lines{});
      }
    }
  }
}

TEST(WriteLinesAtomic, MissingFolderIsFileNotFound) {
  const testing_support::TempFolder folder;
  try {
    // The writer must not create the folder it lacks, which the empty listing at the end confirms.
    WriteLinesAtomic(folder / "missing/save.txt", {"x"});
    ADD_FAILURE() << "no InOutError";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.Code(), 2);
  }
  EXPECT_EQ(folder.Names(), Lines{});
}

TEST(WriteLinesAtomic, PathWithoutAFolderWritesInTheWorkingFolder) {
  const testing_support::TempFolder folder;
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
  WriteLinesAtomic("save.txt", {"here"});
  // The working folder is shared by the whole process, so it is restored before the checks and
  // before the temporary folder goes away.
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(testing_support::ReadFile(folder / "save.txt"), "here\r\n");
  EXPECT_EQ(folder.Names(), Lines{"save.txt"});
}

// Every name the system takes can be saved, however long: the temporary file's name is kept
// within the system's 255 bytes; a longer name is refused as an invalid filename, with nothing
// left behind. Before, a name of 249 bytes and more was refused, its temporary name too long.
TEST(WriteLinesAtomic, EveryNameTheSystemTakesCanBeSaved) {
  const testing_support::TempFolder folder;
  std::string euros;
  for (int i = 0; i < 85; ++i) euros += "\u20ac";  // 255 bytes
  const struct {
    // The names are 258, 255, 253 and 255 bytes long. The last consists of three-byte characters,
    // so the limit has to be met in bytes, not in characters.
    std::string name;
    bool taken;
  } cases[] = {
      {std::string(254, 'a') + ".txt", false},
      {std::string(251, 'b') + ".txt", true},
      {std::string(249, 'c') + ".txt", true},
      {euros, true},
  };
  for (const auto& c : cases) {
    const std::string path = folder / c.name;
    try {
      // The branch reached is the verdict: a saved name goes on to the next check, while a refused
      // one lands in the catch, where `taken` must be false.
      EXPECT_TRUE(WriteLinesAtomic(path, {"1", "2"}));
      EXPECT_TRUE(c.taken) << c.name.size() << " bytes saved";
      EXPECT_EQ(ReadLines(path), (Lines{"1", "2"})) << c.name.size() << " bytes";
      // Removed so that the listing below must be empty whether the name was saved or refused.
      std::filesystem::remove(path);
    } catch (const InOutError& error) {
      EXPECT_FALSE(c.taken) << c.name.size() << " bytes: " << error.what();
      EXPECT_EQ(std::string(error.what()), "Invalid filename");
    }
    EXPECT_EQ(folder.Names(), Lines{}) << c.name.size() << " bytes";
  }
}

}  // namespace
}  // namespace platform
