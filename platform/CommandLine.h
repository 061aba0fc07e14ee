// The command line of every Tovalen program: each program describes its name, operands and
// options once, and this module reads the arguments by that description and writes the usage,
// the help, the version and the misuse messages, so that every program has the same manners:
//
//   --help (or -h)  the usage and the help on standard output, exit status 0
//   --version       "NAME VERSION" and the licence on standard output, exit status 0
//   --              ends the options: every later argument is an operand
//   an unknown option, a missing value, too many or too few operands: "NAME: PROBLEM" and the
//                   usage on standard error, exit status 2
//
// Options may come before, between or after the operands; they are read in order, and --help or
// --version answers at once, whatever follows. "-" alone is an operand. The module prints
// nothing itself: it hands back the text and the exit status, which a console program writes
// on its streams and a windowed one shows in a box.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The exit status of a misused command line, in every program.
inline constexpr int kMisuseStatus = 2;

// One option of a program, beside --help, --version and "--", which every program has.
struct CommandLineOption {
  std::string_view name;   // "--max-states"
  std::string_view value;  // the value's name in the usage ("N"), or empty for an option alone
  std::string_view help;   // what it does, for the help's list of options; may hold '\n'
};

// What a program is called and what it takes.
struct ProgramDescription {
  std::string_view command;  // "tovalen-check": the name in every text
  std::string_view operand;  // the operand's name, "LEVEL"
  std::size_t minOperands = 0;
  std::size_t maxOperands = 1;  // SIZE_MAX for any number
  std::string_view about;       // the help's first paragraphs, each line ending in '\n'
  std::span<const CommandLineOption> options;
  std::string_view notes;  // the help's last paragraphs (files, exit statuses), or empty
};

// The answer a command line gets without the program running: its text goes to standard output
// when status is 0, to standard error otherwise.
struct CommandLineReply {
  int status = 0;
  std::string text;
};

// An option given, with its value (empty for an option that takes none).
struct GivenOption {
  std::string name;
  std::string value;
};

// A command line read by its program's description.
struct CommandLine {
  std::vector<GivenOption> options;       // in the order given
  std::vector<std::string> operands;      // in the order given
  std::optional<CommandLineReply> reply;  // set for --help, --version and misuse: run nothing
};

// Reads arguments (without the program's own name) by program.
[[nodiscard]] CommandLine ReadCommandLine(const ProgramDescription& program,
                                          std::span<const std::string> arguments);

// The misuse reply for a problem the program finds itself, such as an option's value out of its
// range: "COMMAND: PROBLEM" and the usage, with kMisuseStatus.
[[nodiscard]] CommandLineReply Misuse(const ProgramDescription& program, std::string_view problem);

// Writes reply's text on out (status 0) or err, as a console program answers; returns its status.
int WriteReply(const CommandLineReply& reply, std::ostream& out, std::ostream& err);
// The same on C's standard streams, for a program that has no use for the C++ ones: a program
// that includes <iostream> sets them up, with their locale, every time it starts.
int WriteReply(const CommandLineReply& reply, std::FILE* out, std::FILE* err);

// The usage lines, "Usage: COMMAND ..." and "       COMMAND --help | --version".
[[nodiscard]] std::string Usage(const ProgramDescription& program);

// The project's version, "1.0", as --version shows it.
[[nodiscard]] std::string_view ProjectVersion();

// The arguments of main without the program's own name.
[[nodiscard]] std::vector<std::string> ArgumentsOf(int argc, const char* const* argv);

}  // namespace platform
