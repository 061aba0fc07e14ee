/*
 * Turns a command line into one script run. A reply to the command line itself ends the program
 * early; otherwise the script comes from `in` or from the named file, and RunScript's result
 * becomes the exit status.
 */
#include "script/Program.h"

#include <cstdint>
#include <ostream>
#include <sstream>

#include "platform/System.h"
#include "platform/WholeFile.h"
#include "script/ScriptRunner.h"

namespace script {

const platform::ProgramDescription kScriptProgram{
    .command = "tovalen-script",
    .operand = "SCRIPT",
    .minOperands = 0,
    .maxOperands = 1,
    .about =
        "Replays a scenario script (SCRIPT, or standard input without one) through the game\n"
        "with no display, and prints what the player would have seen.\n",
    .options = {},
    .notes =
        "Exit status: 0 when the whole script ran; 2 on a script error, an unreadable SCRIPT\n"
        "or wrong arguments.\n",
};

// The notes above promise 2 for both cases, and RunProgram returns either constant depending on
// where it stops.
static_assert(kScriptError == platform::kMisuseStatus,
              "a misused command line and a script error end with the same status");

int RunProgram(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
               std::ostream& err) {
  const platform::CommandLine line = platform::ReadCommandLine(kScriptProgram, arguments);
  if (line.reply) return platform::WriteReply(*line.reply, out, err);
  if (line.operands.empty()) return RunScript(in, out, err);
  // Past the empty check, so front() has an operand to refer to.
  const std::string& path = line.operands.front();
  // Read by the system's own file reading, which takes a UTF-8 name on every system. A script
  // may come through a pipe (tovalen-script <(...)); the levels it loads may not.
  std::vector<std::uint8_t> bytes;
  if (const int error = platform::ReadFileBytes(path, bytes, platform::FileKinds::Any)) {
    err << "tovalen-script: cannot open " << path << ": " << platform::SystemErrorReason(error)
        << '\n';
    return kScriptError;
  }
  // The whole file is in memory before the first command runs, so a `picture` command that writes
  // over the script's own path cannot alter the commands still to come.
  std::istringstream file(std::string(bytes.begin(), bytes.end()));
  return RunScript(file, out, err);
}

}  // namespace script
