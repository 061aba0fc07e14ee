// The program's arguments, usage and version.
#include "check/Program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>

#include "check/Report.h"

namespace check {

namespace {

const char kUsage[] =
    "usage: tovalen-check [--max-states N] [--max-seconds S] [--] LEVEL...\n"
    "       tovalen-check --help | --version\n"
    "Reads each level file as the game loads it, reports the level's problems, and searches\n"
    "the game's turn rules for the win with the fewest key presses; when that win loses lives,\n"
    "also for the win that loses the fewest lives.\n"
    "\n"
    "  --max-states N   keep at most N search states per level, N a whole number from 1 to\n"
    "                   4294967294 (default 2000000)\n"
    "  --max-seconds S  stop each level's search after S seconds, S a number above 0\n"
    "                   (default: no time limit)\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "  --               every later argument is a level file\n"
    "\n"
    "Exit status: 0 when every level is winnable; 1 when some level is not winnable or a limit\n"
    "stopped its search before a win; 2 when a file cannot be loaded or the arguments are\n"
    "wrong.\n";

std::optional<std::uint64_t> PositiveCount(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // State numbers are 32-bit, with one value kept for "none".
  if (error != std::errc() || at != end || value < 1 || value >= UINT32_MAX) return std::nullopt;
  return value;
}

std::optional<double> PositiveSeconds(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Limits limits;
  std::vector<std::string> levels;
  const auto usageError = [&](const std::string& message) {
    err << "tovalen-check: " << message << '\n' << kUsage;
    return kBadFile;
  };

  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options || argument.empty() || argument[0] != '-' || argument == "-") {
      levels.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options = false;
    } else if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return kWinnable;
    } else if (argument == "--version") {
      out << "tovalen-check " << TOVALEN_VERSION << '\n';
      return kWinnable;
    } else if (argument == "--max-states" || argument == "--max-seconds") {
      if (i + 1 == arguments.size()) return usageError(argument + " needs a value");
      const std::string& value = arguments[++i];
      if (argument == "--max-states") {
        const auto count = PositiveCount(value);
        if (!count) return usageError("--max-states takes a whole number from 1: " + value);
        limits.maxStates = *count;
      } else {
        const auto seconds = PositiveSeconds(value);
        if (!seconds) return usageError("--max-seconds takes a number above 0: " + value);
        limits.maxSeconds = *seconds;
      }
    } else {
      return usageError("unknown option " + argument);
    }
  }
  if (levels.empty()) return usageError("no level file given");

  int status = kWinnable;
  for (const std::string& level : levels) {
    const Report report = CheckFile(level, limits);
    for (const std::string& line : report.lines) out << line << '\n';
    out.flush();
    status = std::max(status, report.status);
  }
  return status;
}

}  // namespace check
