// The game program's command line, read as Tovalen reads it before the window exists: the
// manners every program shares, and at most one LEVEL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "qt/Program.h"
#include "support/ProgramManners.h"

namespace {

// A command line that gets no reply starts the game, shown here as status -1 and the LEVEL.
testing_support::ProgramRun RunGame(const std::vector<std::string>& arguments) {
  const platform::CommandLine line = platform::ReadCommandLine(qt::kGameProgram, arguments);
  if (line.reply) return testing_support::ReplyRun(*line.reply);
  return {-1, line.operands.empty() ? "" : line.operands.front(), ""};
}

TEST(GameProgram, HasTheSharedManners) {
  testing_support::ExpectSharedManners(qt::kGameProgram, RunGame);
}

TEST(GameProgram, StartsWithAtMostOneLevel) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string level;
  };
  for (const Case& c : {Case{{}, -1, ""}, Case{{"a.txt"}, -1, "a.txt"}, Case{{"-"}, -1, "-"},
                        Case{{"--", "--help"}, -1, "--help"}, Case{{"a.txt", "b.txt"}, 2, ""}}) {
    const testing_support::ProgramRun run = RunGame(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.level);
  }
  EXPECT_EQ(RunGame({"a.txt", "b.txt"}).err,
            "tovalen: more than one LEVEL given\n" + platform::Usage(qt::kGameProgram));
}

}  // namespace
