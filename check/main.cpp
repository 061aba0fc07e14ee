// tovalen-check: tells a level designer whether each level can be won and how; see
// docs/checker.md and tovalen-check --help.
#include <iostream>
#include <string>
#include <vector>

#include "check/Program.h"
#include "platform/System.h"

int main(int argc, char** argv) {
  const std::vector<std::string> program = platform::ProgramArguments(argc, argv);
  return check::RunProgram({program.begin() + 1, program.end()}, std::cout, std::cerr);
}
