// Tests of the scenario runner's script format: which lines it accepts, how it reads numbers
// and texts, the script errors it reports with their lines, and the command limit. The game's
// behaviour itself is covered by the golden scenarios beside this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/PlayAnswers.h"
#include "script/Program.h"
#include "script/ScriptRunner.h"
#include "support/ProgramManners.h"
#include "support/WorkingFolder.h"

namespace {

// The start of a game-version run with a fixed seed, as most cases need it.
const std::string kGameShown = "seed 7\nanswer 1\nshow\n";
// The lines the start of a game-version run prints.
const std::string kGameShownTranscript =
    "message \"Which version of this game would you like to use? enter 1 for a normal game OR "
    "enter 2 for the level editor.  Enter your choise in the next box\"\n"
    "input \"Game Version\" \"Please enter your choise here\" \"1\" -> \"1\"\n"
    "label ScoreL \"Score: 0\"\n"
    "label Lives \"Lives: 3\"\n";

// What one in-memory run leaves behind: the runner's return value and the full text of its two
// output streams, kept apart so a test can check that an error did not land in the transcript.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs a script inside the test process, with string streams in place of the real ones. Leaving
// out the limits uses the defaults of RunLimits; only the command limit test passes its own.
Outcome RunText(const std::string& text, const script::RunLimits& limits = {}) {
  std::istringstream in(text);
  std::ostringstream out;
  std::ostringstream err;
  const int status = script::RunScript(in, out, err, limits);
  return {status, out.str(), err.str()};
}

struct RefusedCase {
  // Has to end in a newline right after the refused line, because the expected line number is
  // worked out by counting newlines.
  const char* script;
  // Compared as part of the whole error text, so a change in the runner's wording has to be made
  // here too.
  const char* error;  // standard error, without the program name and line
};

// Shared by two sets of cases below: one for malformed lines, one for commands given at the wrong
// time. Both go through the same test body.
class RefusedLine : public testing::TestWithParam<RefusedCase> {};

// Each script's last line is refused; the lines before it are fine.
TEST_P(RefusedLine, StopsWithItsLineAndReason) {
  const std::string text = GetParam().script;
  const auto lines = std::count(text.begin(), text.end(), '\n');
  const Outcome run = RunText(text);
  EXPECT_EQ(run.status, script::kScriptError);
  EXPECT_EQ(run.err,
            "tovalen-script: line " + std::to_string(lines) + ": " + GetParam().error + "\n");
}

// Numbers are plain decimal: a plus sign and a 0x prefix are refused even where the value would
// fit, and the out-of-range cases include values just one past an end, such as 65536 for a key.
// Names and letters are case-sensitive. Only a space ends the command word, so a tab after
// "answer" becomes part of an unknown name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedLine,
    testing::Values(
        RefusedCase{"seed\n", "seed takes one number 0..4294967295"},
        RefusedCase{"seed 4294967296\n", "seed takes one number 0..4294967295"},
        RefusedCase{"seed -1\n", "seed takes one number 0..4294967295"},
        RefusedCase{"seed +1\n", "seed takes one number 0..4294967295"},
        RefusedCase{"seed 1 2\n", "seed takes one number 0..4294967295"},
        RefusedCase{"seed 99999999999999999999999\n", "seed takes one number 0..4294967295"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkey 65536\n", "key takes one number 0..65535"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkey -1\n", "key takes one number 0..65535"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkey 0x25\n", "key takes one number 0..65535"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkey\n", "key takes one number 0..65535"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkey 37 38\n", "key takes one number 0..65535"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkeys\n",
                    "keys takes one word of the letters U D L R C V G"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkeys UU RR\n",
                    "keys takes one word of the letters U D L R C V G"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkeys UUx\n",
                    "keys takes one word of the letters U D L R C V G"},
        RefusedCase{"seed 7\nanswer 1\nshow\nkeys uu\n",
                    "keys takes one word of the letters U D L R C V G"},
        RefusedCase{"seed 7\nanswer 1\nshow\nrelease 1\n",
                    "release takes X Y and optionally left, right or middle"},
        RefusedCase{"seed 7\nanswer 1\nshow\nrelease 1 2 up\n",
                    "release takes X Y and optionally left, right or middle"},
        RefusedCase{"seed 7\nanswer 1\nshow\nrelease 2147483648 0\n",
                    "release takes X Y and optionally left, right or middle"},
        RefusedCase{"seed 7\nanswer 1\nshow\nrelease 0 -2147483649\n",
                    "release takes X Y and optionally left, right or middle"},
        RefusedCase{"seed 7\nanswer 1\nshow\nrelease 1 2 left 3\n",
                    "release takes X Y and optionally left, right or middle"},
        RefusedCase{"seed 7\nanswer 1\nshow\nmenu\n", "menu takes one item name"},
        RefusedCase{"seed 7\nanswer 1\nshow\nmenu Save1 Load1\n", "menu takes one item name"},
        RefusedCase{"seed 7\nanswer 1\nshow\nmenu File1\n", "no menu item named \"File1\""},
        RefusedCase{"seed 7\nanswer 1\nshow\nmenu save1\n", "no menu item named \"save1\""},
        RefusedCase{"seed 7\nanswer 1\nshow\ndump all\n", "dump takes no arguments"},
        RefusedCase{"seed 7\nanswer 1\nshow\nundo 2\n", "undo takes no arguments"},
        RefusedCase{"seed 7\nanswer 1\nshow\nredo all\n", "redo takes no arguments"},
        RefusedCase{"seed 7\nanswer 1\nshow\nrestart now\n", "restart takes no arguments"},
        RefusedCase{"seed 7\nanswer 1\nshow\nhint 1\n", "hint takes no arguments"},
        RefusedCase{"seed 7\nanswer 1\nshow\nstatus all\n", "status takes no arguments"},
        RefusedCase{"cancel now\n", "cancel takes no arguments"},
        RefusedCase{"choose\n", "choose needs a path"},
        RefusedCase{"choose \n", "choose needs a path"},
        RefusedCase{"seed 7\nanswer 1\nshow\npicture\n", "picture needs a path"},
        RefusedCase{"Show\n", "unknown command \"Show\""},
        RefusedCase{"answer\t1\n", "unknown command \"answer\t1\""}));

INSTANTIATE_TEST_SUITE_P(
    Order, RefusedLine,
    testing::Values(
        RefusedCase{"zones\n", "zones before show"}, RefusedCase{"keys U\n", "keys before show"},
        RefusedCase{"picture p.bmp\n", "picture before show"},
        RefusedCase{"release 0 0\n", "release before show"},
        RefusedCase{"undo\n", "undo before show"}, RefusedCase{"redo\n", "redo before show"},
        RefusedCase{"restart\n", "restart before show"}, RefusedCase{"hint\n", "hint before show"},
        RefusedCase{"status\n", "status before show"},
        RefusedCase{"seed 7\nanswer 1\nshow\nseed 8\n", "seed after show"},
        RefusedCase{"seed 7\nanswer 1\nshow\nshow\n", "the window is already shown"},
        RefusedCase{"seed 7\nanswer 1\nshow\nmenu Exit1\n# closed\n\ndump\n",
                    "the window is closed"},
        RefusedCase{"seed 7\nanswer 1\nshow\nmenu Exit1\nundo\n", "the window is closed"}));

TEST(ScriptRunner, SkipsBlankLinesAndCommentsAndDropsCarriageReturns) {
  // Mixes both line endings, a line of spaces only, and indents of spaces and a tab. If the
  // carriage return stayed on "answer 1", the answer would not be the plain "1" that the expected
  // transcript shows.
  const Outcome run = RunText(
      "# a comment\r\n\r\n   \n  # an indented one\nseed 7\r\n  answer 1\r\n"
      "\tshow\r\n");
  EXPECT_EQ(run.status, script::kScriptRan);
  EXPECT_EQ(run.out, kGameShownTranscript);
  EXPECT_EQ(run.err, "");
}

TEST(ScriptRunner, TakesAnswerTextVerbatimAfterOneSpace) {
  // The answer keeps its second leading space and the trailing one, so it is no integer.
  const Outcome run = RunText("seed 7\nanswer  1 \nanswer\nanswer 2\nshow\n");
  // A normal end also proves that all three answers were used, since one left in the queue would
  // be a script error. The two bad ones each show an error box and the question takes the next
  // answer, until "2" is accepted.
  EXPECT_EQ(run.status, script::kScriptRan);
  EXPECT_NE(run.out.find("-> \" 1 \"\nerror \"' 1 ' is not a valid integer value.\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("-> \"\"\nerror \"'' is not a valid integer value.\"\n"),
            std::string::npos)
      << run.out;
}

TEST(ScriptRunner, AcceptsTheExtremesOfItsNumbers) {
  // These are the last values inside the ranges whose neighbours are refused above: 4294967295
  // against 4294967296 for the seed, and the two ends of a signed 32-bit number for the release
  // position. Leading zeros are allowed, so 00037 is read as a number.
  const Outcome run = RunText(
      "seed 4294967295\nanswer 1\nshow\nkey 65535\nkey 00037\n"
      "release -2147483648 2147483647 middle\n");
  EXPECT_EQ(run.status, script::kScriptRan) << run.err;
  EXPECT_NE(run.out.find("message \"This Feature is only avaliable in the Editor version\"\n"),
            std::string::npos);
}

TEST(ScriptRunner, PrintsTheTranscriptUpToAMissingAnswer) {
  const Outcome run = RunText(kGameShown + "menu NewGame1\n");
  EXPECT_EQ(run.status, script::kScriptError);
  EXPECT_EQ(run.out, kGameShownTranscript);
  EXPECT_EQ(run.err,
            "tovalen-script: line 4: input \"Number Of Units\" \"Please enter the number of units "
            "that you want (1-750)\" \"50\" has no answer queued\n");
}

TEST(ScriptRunner, NamesTheLineOfTheFirstAnswerNeverUsed) {
  const Outcome run = RunText("choose b.txt\n" + kGameShown + "cancel\n");
  EXPECT_EQ(run.status, script::kScriptError);
  EXPECT_EQ(run.out, kGameShownTranscript);
  EXPECT_EQ(run.err, "tovalen-script: line 1: answer still queued at the end of the script\n");
}

TEST(ScriptRunner, ReportsAPictureThatCannotBeWritten) {
  // The parent folder does not exist, so the write fails. The failure ends the run as a script
  // error on the picture's own line, 4, with the reason added after the path.
  const Outcome run = RunText(kGameShown + "picture no-such-folder/p.bmp\n");
  EXPECT_EQ(run.status, script::kScriptError);
  EXPECT_EQ(run.err,
            "tovalen-script: line 4: cannot write the picture to \"no-such-folder/p.bmp\": File "
            "not found\n");
}

TEST(ScriptRunner, RefusesTheFirstCommandPastTheLimit) {
  const std::string text = "# comments do not count\nseed 7\n\nanswer 1\nshow\n";
  EXPECT_EQ(RunText(text, {.maxCommands = 3}).status, script::kScriptRan);
  const Outcome run = RunText(text, {.maxCommands = 2});
  EXPECT_EQ(run.status, script::kScriptError);
  // The refused command is show itself, so it was stopped before it ran and nothing reached the
  // transcript.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tovalen-script: line 5: more than 2 commands\n");
}

// The session's requests wait until the runner takes them, in the order asked; a cancelled
// search is never taken, and the others still are.
TEST(PlayAnswers, SearchesWaitInOrderAndACancelledOneIsDropped) {
  script::QueuedSolver solver;
  for (std::uint64_t id : {1, 2, 3}) solver.Start({.id = id, .level = {}, .name = "level"});
  solver.Cancel(2);
  // No search 9 was ever started; cancelling an unknown number must leave the queue as it is.
  solver.Cancel(9);
  std::vector<std::uint64_t> taken;
  // Next hands over one request at a time and gives an empty optional once none wait, which ends
  // the loop.
  while (const std::optional<play::SolveRequest> request = solver.Next()) {
    taken.push_back(request->id);
  }
  EXPECT_EQ(taken, (std::vector<std::uint64_t>{1, 3}));
}

// A load is answered with the entry kept for exactly those bytes when it is taken, an empty one
// for a level never kept.
TEST(PlayAnswers, RecordsAreKeptByTheLevelsBytes) {
  script::MemoryRecords records;
  const std::vector<std::uint8_t> level{'1', '\r', '\n'};
  // Differs from the first level only by the missing carriage return. Both would read as the same
  // line of text, so this shows that records are matched on raw bytes.
  const std::vector<std::uint8_t> other{'1', '\n'};
  const play::RecordEntry won{.best = play::BestWin{{38, 38}}, .bestUnhelped = {}};
  records.Load(level);
  records.Load(other);
  // Kept after both loads were asked for, on purpose: the first load must still see this entry,
  // which holds only if the lookup happens in Next and not in Load.
  records.Keep(level, won);
  const std::optional<script::MemoryRecords::Loaded> first = records.Next();
  const std::optional<script::MemoryRecords::Loaded> second = records.Next();
  // Stops the test here if either is empty, because the checks below dereference both.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->level, level);
  EXPECT_EQ(first->entry, won);
  EXPECT_EQ(second->level, other);
  EXPECT_EQ(second->entry, play::RecordEntry{});
  // Each load is answered once, so two loads leave nothing for a third call.
  EXPECT_FALSE(records.Next());
}

// Goes through the program's entry point with its argument handling, unlike RunText, which calls
// the script runner directly. Standard input is empty unless a test supplies some.
testing_support::ProgramRun RunScriptProgram(const std::vector<std::string>& arguments,
                                             const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = script::RunProgram(arguments, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(ScriptProgram, HasTheSharedManners) {
  testing_support::ExpectSharedManners(
      script::kScriptProgram,
      [](const std::vector<std::string>& arguments) { return RunScriptProgram(arguments); });
}

TEST(ScriptProgram, RunsTheScriptFileOrStandardInput) {
  // Must exist before the script is written: the file name is relative, and so are the names given
  // to the program below.
  testing_support::WorkingFolder folder;
  { std::ofstream("-start.script") << kGameShown; }
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  };
  // The file's name starts with a dash, so it is given after "--" to be read as a file and not as
  // an option. With no arguments the same script comes from standard input, which gives the same
  // transcript.
  for (const Case& c : {
           Case{{}, script::kScriptRan, kGameShownTranscript, ""},
           Case{{"--", "-start.script"}, script::kScriptRan, kGameShownTranscript, ""},
           Case{{"missing.script"},
                script::kScriptError,
                "",
                "tovalen-script: cannot open missing.script: No such file or directory\n"},
           Case{{"a.script", "b.script"},
                script::kScriptError,
                "",
                "tovalen-script: more than one SCRIPT given\n" +
                    platform::Usage(script::kScriptProgram)},
       }) {
    // Every case gets a valid script on standard input, even those that name files. The empty
    // output expected for the missing file and for two files thus shows that the program does not
    // fall back to standard input.
    const testing_support::ProgramRun run = RunScriptProgram(c.arguments, kGameShown);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
