// tovalen-check: tells a level designer whether each level can be won and how; see
// docs/checker.md and tovalen-check --help.
#include <iostream>
#include <string>
#include <vector>

#include "check/Program.h"
#include "platform/System.h"

int main(int argc, char** argv) {
  const std::vector<std::string> program = platform::ProgramArguments(argc, argv);
  const std::vector<std::string> arguments(program.begin() + 1, program.end());
  return check::RunProgram(arguments, std::cout, std::cerr);
}
