// The program's arguments, usage and version.
#include "check/Program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>

#include "check/Report.h"

namespace check {

namespace {

// Turns the command line into search limits and runs the level check on each operand in turn. The
// option table feeds the program description, which the platform's reader uses to parse the
// arguments and which misuse replies are built from. Three parsers turn option text into numbers
// and return empty for text they refuse, which ends the run before a level is read. Otherwise one
// set of limits serves all levels, and the worst report status becomes the exit status.
constexpr platform::CommandLineOption kOptions[] = {
    {"--max-states", "N",
     "keep at most N search states per level, N a whole number from 1 to\n"
     "4294967294 (default 2000000)"},
    {"--max-seconds", "S",
     "stop each level's search after S seconds, S a number above 0\n"
     "(default: no time limit)"},
    {"--max-memory", "M",
     "let each level's search hold at most M MiB (M x 1048576 bytes), M a\n"
     "whole number from 1 to 1048576 (default 1024)"},
};

// The most --max-memory takes, in MiB: a tebibyte.
constexpr std::uint64_t kMostMebibytes = std::uint64_t{1} << 20;

// Parsing must use up the whole text, so "12k" stops short of the end and is refused, as are "",
// "-5" and "+5", since from_chars takes no sign for an unsigned type. 4294967294 passes and
// 4294967295 does not.
std::optional<std::uint64_t> PositiveCount(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // State numbers are 32-bit, with one value kept for "none".
  if (error != std::errc() || at != end || value < 1 || value >= UINT32_MAX) return std::nullopt;
  return value;
}

// The upper bound also keeps the later conversion to bytes from overflowing: 1048576 x 1048576 is
// 2^40, well within 64 bits.
std::optional<std::uint64_t> Mebibytes(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || value < 1 || value > kMostMebibytes) return std::nullopt;
  return value;
}

std::optional<double> PositiveSeconds(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars reads "inf" and "nan" as numbers, so isfinite has to turn them away; "0.5" and
  // "1e-3" pass.
  if (error != std::errc() || at != end || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

const platform::ProgramDescription kCheckProgram{
    .command = "tovalen-check",
    .operand = "LEVEL",
    .minOperands = 1,
    .maxOperands = SIZE_MAX,
    .about =
        "Reads each level file as the game loads it, reports the level's problems, and searches\n"
        "the game's turn rules for the win with the fewest key presses; when that win loses\n"
        "lives, also for the win that loses the fewest lives.\n",
    .options = kOptions,
    .notes =
        "Exit status: 0 when every level is winnable; 1 when some level is not winnable or a\n"
        "limit stopped its search before a win; 2 when a file cannot be loaded or the\n"
        "arguments are wrong.\n",
};

static_assert(kBadFile == platform::kMisuseStatus,
              "a misused command line and a bad file end with the same status");

int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const platform::CommandLine line = platform::ReadCommandLine(kCheckProgram, arguments);
  if (line.reply) return platform::WriteReply(*line.reply, out, err);
  Limits limits;
  // A repeated option overwrites the limit its earlier entry set; options not given keep the
  // defaults in Limits.
  for (const platform::GivenOption& option : line.options) {
    if (option.name == "--max-states") {
      const auto count = PositiveCount(option.value);
      if (!count) {
        return platform::WriteReply(
            platform::Misuse(kCheckProgram,
                             "--max-states takes a whole number from 1: " + option.value),
            out, err);
      }
      limits.maxStates = *count;
    } else if (option.name == "--max-memory") {
      const auto mebibytes = Mebibytes(option.value);
      if (!mebibytes) {
        return platform::WriteReply(
            platform::Misuse(
                kCheckProgram,
                "--max-memory takes a whole number from 1 to 1048576: " + option.value),
            out, err);
      }
      limits.maxBytes = *mebibytes * kMebibyte;
    } else {
      // Any name not matched above lands here, so a new entry in kOptions needs its own branch
      // before this one.
      const auto seconds = PositiveSeconds(option.value);
      if (!seconds) {
        return platform::WriteReply(
            platform::Misuse(kCheckProgram,
                             "--max-seconds takes a number above 0: " + option.value),
            out, err);
      }
      limits.maxSeconds = *seconds;
    }
  }

  int status = kWinnable;
  for (const std::string& level : line.operands) {
    // Limits apply per level: with --max-seconds 10, three levels may search for about 30 seconds
    // in all.
    const Report report = CheckFile(level, limits);
    for (const std::string& line : report.lines) out << line << '\n';
    // Shows this report before the next level's search, which may be long.
    out.flush();
    // Relies on the status constants rising with severity: levels ending 0, 2 and 1 give 2, and a
    // bad file does not stop the levels after it.
    status = std::max(status, report.status);
  }
  return status;
}

}  // namespace check
