// tovalen-script [SCRIPT]: runs a scenario script (standard input without one) and prints its
// transcript on standard output; exit status 0 when the whole script ran, 2 otherwise.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "script/ScriptRunner.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: tovalen-script [SCRIPT]\n";
    return script::kScriptError;
  }
  if (argc == 1) return script::RunScript(std::cin, std::cout, std::cerr);
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "tovalen-script: cannot open " << argv[1] << ": " << std::strerror(errno) << '\n';
    return script::kScriptError;
  }
  return script::RunScript(file, std::cout, std::cerr);
}
