// Tests of the command-line module on a sample program: which arguments are options, operands
// or misuse, and how the help lays out its options. The manners every real program shares are
// checked on each program by its own tests (support/ProgramManners.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace {

// An empty second field marks an option that takes no value. The line break in the first help text
// is there to test how continuation lines are indented.
constexpr platform::CommandLineOption kOptions[] = {
    {"--limit", "N", "stop after N\nsecond line"},
    {"--quiet", "", "say less"},
};

// Only the operand limits vary between tests. SIZE_MAX as the maximum stands for no upper limit.
platform::ProgramDescription Sample(std::size_t minOperands, std::size_t maxOperands) {
  return {"sample", "FILE", minOperands, maxOperands, "About the sample.\n", kOptions, "Notes.\n"};
}

// What one command line must give. While status is -1 the options and operands are compared;
// otherwise only the reply is, so those two lists are left empty.
struct Expected {
  std::vector<platform::GivenOption> options;
  std::vector<std::string> operands;
  int status = -1;        // -1: no reply, the program runs
  std::string problem{};  // for status 2
};

// The cases fix several rules. A lone - is an operand, and only the first -- ends the options. An
// option takes the next argument as its value even if that begins with -, and repeated options are
// all kept in order. An unknown option ahead of --help is still misuse, yet --help wins over too
// many operands.
TEST(CommandLine, ReadsOptionsAndOperandsInOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::size_t maxOperands;
    Expected expected;
  };
  using Given = platform::GivenOption;
  for (const Case& c : {
           Case{{}, 1, {}},
           Case{{"a"}, 1, {{}, {"a"}}},
           Case{{"-"}, 1, {{}, {"-"}}},
           Case{{"--", "-x"}, 1, {{}, {"-x"}}},
           Case{{"--", "--", "--help"}, SIZE_MAX, {{}, {"--", "--help"}}},
           Case{{"a", "--quiet", "b"}, SIZE_MAX, {{Given{"--quiet", ""}}, {"a", "b"}}},
           Case{{"--limit", "-3", "a"}, 1, {{Given{"--limit", "-3"}}, {"a"}}},
           Case{{"--limit", "1", "--limit", "2"},
                1,
                {{Given{"--limit", "1"}, Given{"--limit", "2"}}, {}}},
           Case{{"a", "b"}, 1, {{}, {}, 2, "more than one FILE given"}},
           Case{{"a", "b", "c"}, 2, {{}, {}, 2, "more than 2 FILE operands given"}},
           Case{{"--limit"}, 1, {{}, {}, 2, "option '--limit' needs a value N"}},
           Case{{"--limit=3"}, 1, {{}, {}, 2, "unknown option '--limit=3'"}},
           Case{{"--quiet", "-q"}, 1, {{}, {}, 2, "unknown option '-q'"}},
           Case{{"-x", "--help"}, 1, {{}, {}, 2, "unknown option '-x'"}},
           Case{{"a", "b", "--help"}, 1, {{}, {}, 0, ""}},
       }) {
    const platform::ProgramDescription program = Sample(0, c.maxOperands);
    const platform::CommandLine line = platform::ReadCommandLine(program, c.arguments);
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    if (c.expected.status < 0) {
      // Shows the unwanted reply's text on failure. An ASSERT leaves the whole test, so later
      // cases don't run after it.
      ASSERT_FALSE(line.reply) << line.reply->text;
      // Must hold before the loop, which uses one index for both lists.
      ASSERT_EQ(line.options.size(), c.expected.options.size());
      for (std::size_t i = 0; i < line.options.size(); ++i) {
        EXPECT_EQ(line.options[i].name, c.expected.options[i].name);
        EXPECT_EQ(line.options[i].value, c.expected.options[i].value);
      }
      EXPECT_EQ(line.operands, c.expected.operands);
      continue;
    }
    ASSERT_TRUE(line.reply);
    EXPECT_EQ(line.reply->status, c.expected.status);
    // The text for status 0 is compared in full by the help test below.
    if (c.expected.status == 2) {
      EXPECT_EQ(line.reply->text,
                "sample: " + c.expected.problem + "\n" + platform::Usage(program));
    }
  }
}

TEST(CommandLine, TooFewOperandsIsMisuse) {
  const platform::CommandLine line = platform::ReadCommandLine(Sample(1, SIZE_MAX), {});
  ASSERT_TRUE(line.reply);
  EXPECT_EQ(line.reply->status, platform::kMisuseStatus);
  // Searching backwards from position 0 can match only at the start, so this checks how the text
  // begins and leaves the rest of the usage open.
  EXPECT_EQ(line.reply->text.rfind("sample: no FILE given\nUsage: sample ", 0), 0u);
}

// Brackets appear when the minimum is 0, and dots when more than one operand is allowed.
TEST(CommandLine, UsageNamesTheOptionsAndHowManyOperands) {
  struct Case {
    std::size_t minOperands;
    std::size_t maxOperands;
    std::string operands;
  };
  for (const Case& c : {Case{0, 1, "[FILE]"}, Case{1, 1, "FILE"}, Case{1, SIZE_MAX, "FILE..."},
                        Case{0, SIZE_MAX, "[FILE...]"}}) {
    EXPECT_EQ(platform::Usage(Sample(c.minOperands, c.maxOperands)),
              "Usage: sample [--limit N] [--quiet] [--] " + c.operands +
                  "\n"
                  "       sample --help | --version\n");
  }
}

// The widest entry, "-h, --help", has 10 characters. With two spaces before and two after it, all
// descriptions start after 14 characters, including the continuation line.
TEST(CommandLine, HelpListsEveryOptionInOneColumn) {
  const platform::ProgramDescription program = Sample(0, 1);
  const platform::CommandLine line = platform::ReadCommandLine(program, {{"--help"}});
  ASSERT_TRUE(line.reply);
  EXPECT_EQ(line.reply->status, 0);
  EXPECT_EQ(line.reply->text, platform::Usage(program) +
                                  "\n"
                                  "About the sample.\n"
                                  "\n"
                                  "  --limit N   stop after N\n"
                                  "              second line\n"
                                  "  --quiet     say less\n"
                                  "  -h, --help  show this help and exit\n"
                                  "  --version   show the version and exit\n"
                                  "  --          end of options: what follows is the FILE, "
                                  "even if it begins with -\n"
                                  "\n"
                                  "Notes.\n");
}

// Status 0 goes to the first stream and 2 to the second, and WriteReply returns the status it was
// given.
TEST(CommandLine, RepliesGoToTheirStreamAndArgumentsSkipTheProgramName) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(platform::WriteReply({0, "help\n"}, out, err), 0);
  EXPECT_EQ(platform::WriteReply({2, "misuse\n"}, out, err), 2);
  EXPECT_EQ(out.str(), "help\n");
  EXPECT_EQ(err.str(), "misuse\n");

  // The same on C's streams, the text whole even where it holds a NUL.
  const auto text = [](std::FILE* file) {
    // Writing left the position at the end of the file, so reading must first go back to the
    // start.
    std::rewind(file);
    std::string read;
    // The character is kept as an int so that EOF stays distinct from every byte value.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) read += static_cast<char>(c);
    return read;
  };
  std::FILE* cOut = std::tmpfile();
  std::FILE* cErr = std::tmpfile();
  ASSERT_NE(cOut, nullptr);
  ASSERT_NE(cErr, nullptr);
  // The explicit length of 6 keeps the text whole; without it the string would end at the NUL and
  // hold just "he".
  EXPECT_EQ(platform::WriteReply({0, std::string("he\0lp\n", 6)}, cOut, cErr), 0);
  EXPECT_EQ(platform::WriteReply({2, "misuse\n"}, cOut, cErr), 2);
  EXPECT_EQ(text(cOut), std::string("he\0lp\n", 6));
  EXPECT_EQ(text(cErr), "misuse\n");
  std::fclose(cOut);
  std::fclose(cErr);

  // Unlike the array main receives, this one has no null pointer at the end, so the count alone
  // must set the limit.
  const char* const argv[] = {"sample", "a", "--b"};
  EXPECT_EQ(platform::ArgumentsOf(3, argv), (std::vector<std::string>{"a", "--b"}));
  // With a count of 0 there is no program name to skip, and the result must be empty.
  EXPECT_EQ(platform::ArgumentsOf(0, argv), std::vector<std::string>{});
}

}  // namespace
