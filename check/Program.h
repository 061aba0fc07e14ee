// The program tovalen-check: its arguments, usage and version, and the reports it prints.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace check {

// tovalen-check [--max-states N] [--max-seconds S] [--max-memory M] [--] LEVEL...: one level file
// or more.
extern const platform::ProgramDescription kCheckProgram;

// tovalen-check [--max-states N] [--max-seconds S] [--max-memory M] [--] LEVEL...; --help and
// --version print the usage or the version on `out` and return 0. Prints each level's report on
// `out`, and an argument error with the usage on `err`. Returns 0 when every level is winnable, 2
// when a file is bad or the arguments are wrong, 1 otherwise.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace check
