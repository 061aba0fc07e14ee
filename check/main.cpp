// tovalen-check: tells a level designer whether each level can be won and how; see
// docs/checker.md and tovalen-check --help.
#include <iostream>
#include <string>
#include <vector>

#include "check/Program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return check::RunProgram(arguments, std::cout, std::cerr);
}
