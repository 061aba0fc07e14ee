// The level file: its line order, the exact bytes, the reader's all-or-nothing rule, the save
// name rule, and round trips.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/LevelFile.h"
#include "platform/Error.h"
#include "support/Fifo.h"
#include "support/RecordingView.h"
#include "support/WorkingFolder.h"
#include "world/Resets.h"

namespace {

using namespace world;
using testing_support::PutGun;
using testing_support::ShipAt;
using testing_support::WorkingFolder;

// Binary mode keeps CR LF as two bytes, which the comparison with the golden file relies on. A
// file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the caller reads it back.
  std::ofstream(path, std::ios::binary) << bytes;
}

// text, count times over.
std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// Nearly every field gets its own number, so two swapped lines would show. The ship is written as
// x, y, gun, lives, direction, then the finish, then x, y, gun, direction, alive for each slot.
// That order differs from the argument order of ShipAt and PutGun.
TEST(LevelFile, LinesFollowTheFileOrder) {
  World w = ShipAt(11, 12, 14, 13, 15);  // x, y, dir, lives, gun
  w.FinishX = 16;
  w.FinishY = 17;
  PutGun(w, 1, 21, 22, 24, 23, 25);  // x, y, dir, gun, alive
  PutGun(w, 750, -1, INT_MIN, INT_MAX, 0, 1);
  const auto lines = editor::LevelText(editor::LevelOf(w));
  // Seven lines for ship and finish plus 750 slots of five lines: 7 + 3750 = 3757.
  ASSERT_EQ(lines.size(), 3757u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12),
            (std::vector<std::string>{"11", "12", "15", "13", "14", "16", "17", "21", "22", "23",
                                      "24", "25"}));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"-1", "-2147483648", "0", "2147483647", "1"}));
}

TEST(LevelFile, EmptyEditorMapBytesMatchTheGoldenFile) {
  WorkingFolder folder;
  // These are the ship and finish values that NewMap leaves behind. The golden file is read from
  // the source tree, so a change in line order, number format or line ends fails here.
  World w = ShipAt(20, 16, Top, 0, 5);
  w.FinishX = -1;
  w.FinishY = -1;
  editor::WriteLevel(folder / "empty.txt", w);
  EXPECT_EQ(ReadBytes(folder / "empty.txt"),
            ReadBytes(std::string(TOVALEN_SOURCE_DIR) + "/tests/editor/empty-map.txt"));
}

TEST(LevelFile, RoundTripRestoresShipFinishAndEverySlot) {
  WorkingFolder folder;
  World saved = ShipAt(7, 8, Left, 4, 6);
  saved.FinishX = 33;
  saved.FinishY = 2;
  platform::Random random(77);
  RandomUnits(saved, random, 750, 12);
  // One destroyed gun among the random ones shows that dead slots are saved and restored too.
  saved.UnitAlive[10] = 0;
  editor::WriteLevel(folder / "level.txt", saved);

  World loaded;
  // Score and ground get values of their own first, so the checks below can tell whether
  // ApplyLevel touched them.
  loaded.Score = 55;
  loaded.GroundMap[1][1] = 3;
  // ReadLevel returns plain values and never sees the World. A bad file throws before ApplyLevel
  // runs, so the map is not left half loaded.
  editor::ApplyLevel(loaded, editor::ReadLevel(folder / "level.txt"));
  EXPECT_EQ(editor::LevelOf(loaded), editor::LevelOf(saved));
  EXPECT_EQ(loaded.Score, 55) << "the score is not part of a level";
  EXPECT_EQ(loaded.GroundMap[1][1], 3) << "nor is the ground";
}

TEST(LevelFile, ReaderAcceptsEveryLineEndAndIgnoresExtraLines) {
  World w = ShipAt(1, 2, Right, 3, 4);
  const auto lines = editor::LevelText(editor::LevelOf(w));
  auto join = [&](const std::string& end) {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
  };
  WorkingFolder folder;
  // The first line is "1", so substr(3) cuts "1\r\n" and the lone CR case puts "\r1\r\n" in its
  // place: a CR that is not before an LF is skipped. The case with no final line end cuts the last
  // two bytes.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"LF only", join("\n")},
      {"CR LF", join("\r\n")},
      {"no final line end", join("\r\n").substr(0, join("\r\n").size() - 2)},
      {"lone CR dropped", "\r1\r\n" + join("\r\n").substr(3)},
      {"extra lines", join("\r\n") + "junk\r\nmore junk\r\n"},
      {"Ctrl-Z after the last line", join("\r\n") + "\x1a" + "garbage"},
  };
  for (const auto& c : cases) {
    WriteBytes(folder / "level.txt", c.bytes);
    EXPECT_EQ(editor::ReadLevel(folder / "level.txt"), editor::LevelOf(w)) << c.name;
  }
}

TEST(LevelFile, BadLinesAreRefusedWithTheirText) {
  WorkingFolder folder;
  const std::string good = [] {
    std::string text;
    for (const auto& line : editor::LevelText(editor::LevelOf(ShipAt(1, 2, Right, 3, 4)))) {
      text += line + "\r\n";
    }
    return text;
  }();
  // A missing line reads as empty text, hence the '' messages. Ctrl-Z ends the file only at the
  // start of a line; inside one it is an ordinary bad character. The literals are split after \x1a
  // because the hex escape would swallow the digit that follows.
  const struct {
    const char* name;
    std::string bytes;
    // A NUL appears in the message as the visible sign U+2400, so the text is not cut short where
    // what() is read as a C string.
    std::string message;
  } cases[] = {
      {"seven lines", "20\r\n16\r\n5\r\n0\r\n4\r\n-1\r\n-1\r\n", "'' is not a valid integer value"},
      {"empty file", "", "'' is not a valid integer value"},
      {"a word", "20\r\n16\r\nfive\r\n" + good.substr(good.find('4') + 3),
       "'five' is not a valid integer value"},
      {"trailing space", "20 \r\n" + good, "'20 ' is not a valid integer value"},
      {"Ctrl-Z inside a line",
       "2\x1a"
       "0\r\n" +
           good,
       "'2\x1a"
       "0' is not a valid integer value"},
      {"a NUL inside a line", std::string("3\0x\r\n", 5) + good,
       "'3\u2400x' is not a valid integer value"},
      {"a line of NULs", std::string(3, '\0') + "\r\n" + good,
       "'\u2400\u2400\u2400' is not a valid integer value"},
      {"Ctrl-Z ends the file early",
       "1\r\n\x1a"
       "2\r\n" +
           good,
       "'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    WriteBytes(folder / "level.txt", c.bytes);
    try {
      editor::ReadLevel(folder / "level.txt");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const platform::ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
  }
}

// A line longer than the reader takes is refused by its first characters, so no box holds
// megabytes; one at the limit is still read.
TEST(LevelFile, ALineTooLongIsRefusedByItsStart) {
  WorkingFolder folder;
  // The first line is left out, as each case supplies its own. The remaining lines are valid, so
  // only the first can cause a refusal.
  const std::string rest = [] {
    std::string text;
    const auto lines = editor::LevelText(editor::LevelOf(ShipAt(1, 2, Right, 3, 4)));
    for (std::size_t i = 1; i < lines.size(); ++i) text += lines[i] + "\r\n";
    return text;
  }();
  // A euro sign is three bytes in UTF-8. The message keeps at most 40 bytes, and 40 would split
  // the 14th sign, so the cut moves back to 39 bytes, or 13 whole signs.
  const std::string euros = Repeated("\u20ac", 30000);
  const std::string tooLong = "' is not a valid integer value";
  // The limit counts bytes without the line end: kLongestLine - 1 spaces and a "1" just fit, and
  // one more space is refused. The 40 bytes are counted before NULs are replaced, so "1" is
  // followed by 39 signs for NUL.
  const struct {
    const char* name;
    std::string first;
    std::string message;  // empty: the level loads
  } cases[] = {
      {"at the limit", std::string(platform::kLongestLine - 1, ' ') + "1", ""},
      {"one byte more", std::string(platform::kLongestLine, ' ') + "1",
       "'" + std::string(40, ' ') + "\u2026" + tooLong},
      {"a line of a megabyte", std::string(1 << 20, '7'),
       "'" + std::string(40, '7') + "\u2026" + tooLong},
      {"cut between characters", euros, "'" + euros.substr(0, 39) + "\u2026" + tooLong},
      {"NULs in its start", "1" + std::string(platform::kLongestLine, '\0'),
       "'1" + Repeated("\u2400", 39) + "\u2026" + tooLong},
  };
  for (const auto& c : cases) {
    WriteBytes(folder / "level.txt", c.first + "\n" + rest);
    try {
      const editor::LevelValues values = editor::ReadLevel(folder / "level.txt");
      EXPECT_EQ(c.message, "") << c.name << ": accepted";
      // Leading spaces are accepted, unlike the trailing space refused in the test above.
      EXPECT_EQ(values[0], 1) << c.name;
    } catch (const platform::ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
    // A level parsed from lines already split meets the same limit.
    if (c.message.empty()) continue;
    // The list holds one line only, so the case at the limit is skipped: it would fail for its
    // missing lines. The others must fail on their first line, with the same message as from a
    // file.
    try {
      editor::ParseLevel({c.first});
      ADD_FAILURE() << c.name << ": parsed";
    } catch (const platform::ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
  }
}

// A file of 1 GiB (sparse, so it costs no disk) is read only as far as the level needs, so
// it answers at once: refused at its first line, or loaded from its first 3,757 lines.
TEST(LevelFile, AHugeFileIsReadOnlyAsFarAsTheLevelNeeds) {
  WorkingFolder folder;
  const World w = ShipAt(5, 6, Left, 2, 3);
  editor::WriteLevel(folder / "level.txt", w);
  WriteBytes(folder / "zeros.txt", "");
  for (const char* name : {"level.txt", "zeros.txt"}) {
    // Growing a file fills it with zero bytes. In level.txt they follow the last needed line and
    // are ignored; zeros.txt becomes one endless line with no LF, which the reader must give up at
    // its length limit.
    std::filesystem::resize_file(folder / name, std::uintmax_t{1} << 30);
  }
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(editor::ReadLevel(folder / "level.txt"), editor::LevelOf(w));
  try {
    editor::ReadLevel(folder / "zeros.txt");
    ADD_FAILURE() << "a file of zeros was accepted";
  } catch (const platform::ConvertError& error) {
    EXPECT_EQ(std::string(error.what()),
              "'" + Repeated("\u2400", 40) + "\u2026' is not a valid integer value");
  }
  // The bound covers both reads together, so reading either file to its end would be likely to
  // exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

// What is no regular file is refused as a folder is, and a FIFO without waiting for a writer
// (before, for ever: here until the FIFO's deadline lets the read go on with an empty file).
TEST(LevelFile, MissingFileFolderAndSpecialFilesGiveTheirMessages) {
  WorkingFolder folder;
  std::filesystem::create_directory(folder / "adir");
  testing_support::Fifo fifo(folder / "pipe.txt");
  // /dev/zero opens and never ends, so it has to be refused for its file type and not for what it
  // holds.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {folder / "nothing.txt", "File not found"},
      {folder / "adir", "File access denied"},
      {fifo.Path(), "File access denied"},
      {"/dev/zero", "File access denied"},
  };
  for (const auto& c : cases) {
    try {
      editor::ReadLevel(c.path);
      ADD_FAILURE() << c.path;
    } catch (const platform::Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// Only the last four characters count, in any case of letters. "txt" has no dot and gets the
// ending, ".txt" alone is kept, and a folder called b.txt does not count for the file c inside it.
TEST(LevelFile, SaveTargetAppendsTxtOnlyWhenMissing) {
  const std::pair<const char*, const char*> cases[] = {
      {"level", "level.txt"},           {"level.txt", "level.txt"},
      {"level.TXT", "level.TXT"},       {"level.Txt", "level.Txt"},
      {"level.foo", "level.foo.txt"},   {"txt", "txt.txt"},
      {"/a/b.txt/c", "/a/b.txt/c.txt"}, {".txt", ".txt"},
  };
  for (const auto& [chosen, target] : cases) EXPECT_EQ(editor::SaveTarget(chosen), target);
}

}  // namespace
