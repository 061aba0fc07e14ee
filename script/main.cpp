// tovalen-script [SCRIPT]: runs a scenario script (standard input without one) and prints its
// transcript on standard output; exit status 0 when the whole script ran, 2 otherwise.
// --help and --version print on standard output and exit 0; an unknown option prints the usage
// on standard error and exits 2.
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/System.h"
#include "platform/WholeFile.h"
#include "script/ScriptRunner.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tovalen-script [SCRIPT]\n"
    "       tovalen-script --help | --version\n";

constexpr std::string_view kHelp =
    "Replays a scenario script (SCRIPT, or standard input without one) through the game with\n"
    "no display, and prints what the player would have seen. Exit status 0 when the whole\n"
    "script ran, 2 on a script error.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: what follows is the SCRIPT, even if it begins with -\n";

int Misuse(const std::string& problem) {
  std::cerr << "tovalen-script: " << problem << '\n' << kUsage;
  return script::kScriptError;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  std::optional<std::string> path;
  bool options = true;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--help") {
      std::cout << kUsage << '\n' << kHelp;
      return 0;
    } else if (options && argument == "--version") {
      std::cout << "tovalen-script " << TOVALEN_VERSION << '\n';
      return 0;
    } else if (options && argument.size() > 1 && argument.front() == '-') {
      return Misuse("unknown option '" + std::string(argument) + "'");
    } else if (path) {
      return Misuse("more than one SCRIPT given");
    } else {
      path = std::string(argument);
    }
  }
  if (!path) return script::RunScript(std::cin, std::cout, std::cerr);
  std::vector<std::uint8_t> bytes;
  if (const int error = platform::ReadFileBytes(*path, bytes)) {
    std::cerr << "tovalen-script: cannot open " << *path << ": "
              << platform::SystemErrorReason(error) << '\n';
    return script::kScriptError;
  }
  std::istringstream file(std::string(bytes.begin(), bytes.end()));
  return script::RunScript(file, std::cout, std::cerr);
}
