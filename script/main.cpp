// tovalen-script [SCRIPT]: runs a scenario script (standard input without one) and prints its
// transcript on standard output; see script/Program.h and tovalen-script --help.
#include <iostream>
#include <string>
#include <vector>

#include "platform/System.h"
#include "script/Program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> program = platform::ProgramArguments(argc, argv);
  return script::RunProgram({program.begin() + 1, program.end()}, std::cin, std::cout, std::cerr);
}
