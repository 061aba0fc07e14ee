// tovalen-check: tells a level designer whether each level can be won and how; see
// docs/checker.md and tovalen-check --help.
#include <iostream>

#include "check/Program.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  return check::RunProgram(platform::ArgumentsOf(argc, argv), std::cout, std::cerr);
}
