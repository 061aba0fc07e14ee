// tovalen-script [SCRIPT]: runs a scenario script (standard input without one) and prints its
// transcript on standard output; see script/Program.h and tovalen-script --help.
#include <iostream>

#include "platform/CommandLine.h"
#include "script/Program.h"

int main(int argc, char** argv) {
  return script::RunProgram(platform::ArgumentsOf(argc, argv), std::cin, std::cout, std::cerr);
}
