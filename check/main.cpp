// tovalen-check [--max-states N] [--max-seconds S] LEVEL...: tells a level designer whether
// each level can be won and how; see docs/checker.md.
#include <iostream>
#include <string>
#include <vector>

#include "check/Checker.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return check::RunProgram(arguments, std::cout, std::cerr);
}
