// Tests of the player-visible error messages, the errno mapping, the error box's full-stop rule
// and the application title.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/Error.h"

namespace platform {
namespace {

// Follows a failure to the text the player sees: an errno value becomes an I/O code, the code
// picks the message of InOutError, and ErrorBoxText decides whether a full stop is added. The
// other error kinds are thrown through the same table as InOutError, and the title made from the
// program path is checked last. The checks in the loops are EXPECT ones, so a wrong row does not
// hide those after it.
TEST(Error, EveryKindCarriesItsExactMessageAndIsAPlatformError) {
  const struct {
    // Throwing inside a lambda lets one table hold errors of different classes. The loop catches
    // them as const Error&, so a kind not derived from Error would escape and fail the test.
    std::function<void()> raise;
    std::string message;
  } kCases[] = {
      {[] { throw ConvertError("12a"); }, "'12a' is not a valid integer value"},
      {[] { throw ConvertError(""); }, "'' is not a valid integer value"},
      // A NUL would end what() early: the whole text is kept, the NUL shown as U+2400.
      {[] { throw ConvertError(std::string("3\0x", 3)); },
       "'3\u2400x' is not a valid integer value"},
      {[] { throw ConvertError(std::string(2, '\0')); },
       "'\u2400\u2400' is not a valid integer value"},
      {[] { throw InOutError(2); }, "File not found"},
      {[] { throw InOutError(3); }, "Invalid filename"},
      {[] { throw InOutError(4); }, "Too many open files"},
      {[] { throw InOutError(5); }, "File access denied"},
      {[] { throw InOutError(32); }, "I/O error 32"},
      {[] { throw InOutError(112); }, "I/O error 112"},
      {[] { throw InOutError(0); }, "I/O error 0"},
      {[] { throw FileOpenError("Images/ship.bmp", "No such file or directory"); },
       "Cannot open file \"Images/ship.bmp\". No such file or directory"},
      {[] { throw InvalidBitmapError(); }, "Bitmap image is not valid"},
      {[] { throw StreamReadError(); }, "Stream read error"},
  };
  for (const auto& c : kCases) {
    try {
      c.raise();
      ADD_FAILURE() << "nothing thrown for " << c.message;
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(Error, InOutErrorKeepsItsCode) {
  for (const int code : {2, 5, 32, 112, 9999}) EXPECT_EQ(InOutError(code).Code(), code);
}

TEST(Error, ErrnoMapsToInOutCodes) {
  const struct {
    int errnoValue;
    // Several errno values may share one code, and one without a code of its own passes through
    // unchanged, as EEXIST does.
    int code;
  } kCases[] = {
      {ENOENT, 2},    {ENAMETOOLONG, 3}, {EINVAL, 3},   {ENOTDIR, 3}, {ELOOP, 3},
      {EMFILE, 4},    {ENFILE, 4},       {EACCES, 5},   {EPERM, 5},   {EROFS, 5},
      {EISDIR, 5},    {ENOSPC, 112},     {ETXTBSY, 32}, {EBUSY, 32},  {EEXIST, EEXIST},
      {EXDEV, EXDEV}, {EDQUOT, EDQUOT},  {0, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(InOutCodeFromErrno(c.errnoValue), c.code) << "errno " << c.errnoValue;
  }
}

TEST(Error, ErrnoGivesThePlayersMessage) {
  const struct {
    int errnoValue;
    // The message must tell a passed-through errno from an I/O code of the same number: EIO is 5
    // on Linux and reads "I/O error 5", although InOutError(5) says "File access denied".
    std::string message;
  } kCases[] = {
      {ENOENT, "File not found"}, {EACCES, "File access denied"}, {ENOSPC, "I/O error 112"},
      {EEXIST, "I/O error 17"},   {EIO, "I/O error 5"},           {EINTR, "I/O error 4"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(InOutErrorFromErrno(c.errnoValue).what(), c.message) << "errno " << c.errnoValue;
  }
}

TEST(Error, ErrorBoxAddsAFullStopOnlyAfterCharactersPastTheDot) {
  const struct {
    std::string message;
    // The last byte decides, compared as unsigned with '.', which is 46: 'd' is 100 and gets a
    // stop, ')' is 41 and gets none. As signed values \xa9 and \x80 would be negative and wrongly
    // get none.
    std::string shown;
  } kCases[] = {
      {"", ""},
      {"File not found", "File not found."},
      {"I/O error 32", "I/O error 32."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"(see above)", "(see above)"},
      {"trailing space ", "trailing space "},
      {"a-", "a-"},   // '-' is 45, just before '.'
      {"a/", "a/."},  // '/' is 47, just after '.'
      {"Caf\xc3\xa9", "Caf\xc3\xa9."},
      {"\x80", "\x80."},
  };
  for (const auto& c : kCases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(Error, ApplicationTitleIsTheBaseNameUpToItsFirstDotInTitleCase) {
  const struct {
    std::string programPath;
    // The folder goes first, so the dot in game.d does not cut the name. The first character stays
    // as it is and only later ASCII capitals are lowered: ToVaLeN becomes Tovalen, but tovalen
    // keeps its small t.
    std::string title;
  } kCases[] = {
      {"TOVALEN.EXE", "Tovalen"},
      {"Tovalen", "Tovalen"},
      {"tovalen", "tovalen"},
      {"/usr/local/bin/TOVALEN", "Tovalen"},
      {"./build/ToVaLeN.tar.gz", "Tovalen"},
      {"/opt/game.d/Tovalen", "Tovalen"},
      {".hidden", ""},
      {"folder/", ""},
      {"", ""},
      {"\xc3\x84XY", "\xc3\x84xy"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ApplicationTitle(c.programPath), c.title) << c.programPath;
}

}  // namespace
}  // namespace platform
