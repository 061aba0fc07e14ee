// The program tovalen-script: its command line and the script it runs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace script {

// tovalen-script [--] [SCRIPT]: at most one script file.
extern const platform::ProgramDescription kScriptProgram;

// Runs the script named in arguments, or `in` without one, writing its transcript on `out` and
// its error on `err`. Returns 0 when the whole script ran, kScriptError on a script error, an
// unreadable SCRIPT or a misused command line; --help and --version return 0.
int RunProgram(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace script
