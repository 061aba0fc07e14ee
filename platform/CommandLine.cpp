// Reading a program's arguments by its description, and its usage, help and version texts.
#include "platform/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace platform {

namespace {

// The options every program has, listed after the program's own in the help.
constexpr CommandLineOption kHelpOption{"--help", "", "show this help and exit"};
constexpr CommandLineOption kVersionOption{"--version", "", "show the version and exit"};

// "LEVEL", "[LEVEL]", "LEVEL..." or "[LEVEL...]", by how many operands the program takes.
std::string OperandSynopsis(const ProgramDescription& program) {
  std::string synopsis(program.operand);
  // An operand "LEVEL" with a minimum of 0 and a maximum of 3 becomes "LEVEL..." here and
  // "[LEVEL...]" on the next line, so the dots must go on before the brackets.
  if (program.maxOperands > 1) synopsis += "...";
  if (program.minOperands == 0) synopsis = "[" + synopsis + "]";
  return synopsis;
}

// "--max-states N", as the usage and the list of options show an option.
std::string OptionWithValue(const CommandLineOption& option) {
  std::string text(option.name);
  if (!option.value.empty()) text += " " + std::string(option.value);
  return text;
}

// One entry of the list of options: the option in a column as wide as the widest, then its help,
// each further line of the help under the first.
void AppendOptionHelp(std::string& help, std::string_view option, std::size_t column,
                      std::string_view text) {
  std::string line = "  " + std::string(option);
  // The caller passes the widest option plus 4 as column, which leaves room for the two-space
  // indent and at least two spaces before the help, so this pads the line and never cuts an option
  // short.
  line.resize(column, ' ');
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // On the last line end is npos, and end - start is then far longer than the text; substr stops
    // at the end of the text, so the rest is taken whole.
    help += line + std::string(text.substr(start, end - start)) + "\n";
    if (end == std::string_view::npos) break;
    start = end + 1;
    line.assign(column, ' ');
  }
}

std::string Help(const ProgramDescription& program) {
  // Held in a local of its own because Entry::help is only a view: the string must live until the
  // last AppendOptionHelp call has read it.
  const std::string endOfOptions =
      std::string(program.maxOperands > 1 ? "end of options: every later argument is a "
                                          : "end of options: what follows is the ") +
      std::string(program.operand) + ", even if it begins with -";
  struct Entry {
    // Owned rather than viewed, since OptionWithValue returns a temporary that would be gone
    // before the entries are printed.
    std::string option;
    std::string_view help;
  };
  std::vector<Entry> entries;
  for (const CommandLineOption& option : program.options) {
    entries.push_back({OptionWithValue(option), option.help});
  }
  entries.push_back({"-h, " + std::string(kHelpOption.name), kHelpOption.help});
  entries.push_back({std::string(kVersionOption.name), kVersionOption.help});
  entries.push_back({"--", endOfOptions});
  // The column depends on all entries, the common ones included, so they are gathered first and
  // printed in a second pass. If the widest is "--max-states N" with 14 characters, every help
  // text starts after 18.
  std::size_t widest = 0;
  for (const Entry& entry : entries) widest = std::max(widest, entry.option.size());

  // Usage already ends in a newline, as do the lines of about, so each "\n" added here makes a
  // blank line between the parts.
  std::string help = Usage(program) + "\n" + std::string(program.about) + "\n";
  for (const Entry& entry : entries) AppendOptionHelp(help, entry.option, widest + 4, entry.help);
  if (!program.notes.empty()) help += "\n" + std::string(program.notes);
  return help;
}

std::string VersionText(const ProgramDescription& program) {
  return std::string(program.command) + " " + std::string(ProjectVersion()) +
         "\n"
         "Copyright (c) 2026 the Tovalen developers.\n"
         "Free software under the MIT License; it comes with no warranty.\n";
}

// Finds an option by its exact name: abbreviations and the "--name=value" form match nothing, and
// ReadCommandLine then reports them as unknown. The pointer leads into the array behind
// program.options and is good only as long as that array lives.
const CommandLineOption* FindOption(const ProgramDescription& program, std::string_view name) {
  const auto found = std::find_if(program.options.begin(), program.options.end(),
                                  [name](const CommandLineOption& o) { return o.name == name; });
  return found == program.options.end() ? nullptr : &*found;
}

}  // namespace

std::string Usage(const ProgramDescription& program) {
  const std::string command(program.command);
  std::string usage = "Usage: " + command;
  for (const CommandLineOption& option : program.options) {
    usage += " [" + OptionWithValue(option) + "]";
  }
  usage += " [--] " + OperandSynopsis(program) + "\n";
  usage += "       " + command + " --help | --version\n";
  return usage;
}

CommandLineReply Misuse(const ProgramDescription& program, std::string_view problem) {
  return {kMisuseStatus,
          std::string(program.command) + ": " + std::string(problem) + "\n" + Usage(program)};
}

int WriteReply(const CommandLineReply& reply, std::ostream& out, std::ostream& err) {
  (reply.status == 0 ? out : err) << reply.text << std::flush;
  return reply.status;
}

int WriteReply(const CommandLineReply& reply, std::FILE* out, std::FILE* err) {
  std::FILE* to = reply.status == 0 ? out : err;
  std::fwrite(reply.text.data(), 1, reply.text.size(), to);
  std::fflush(to);
  return reply.status;
}

CommandLine ReadCommandLine(const ProgramDescription& program,
                            std::span<const std::string> arguments) {
  CommandLine line;
  // True until "--" is met; from then on the first test in the loop sends every argument to the
  // operands.
  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The size test lets "-" and an empty argument through as operands. Anything longer that
    // begins with "-" is taken for an option, so an operand such as "-5" has to follow "--".
    if (!options || argument.size() < 2 || argument.front() != '-') {
      line.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options = false;
    } else if (argument == kHelpOption.name || argument == "-h") {
      // Returning here skips the operand count below, so --help works without the operands the
      // program otherwise requires. What was read before it stays in line, but a caller that finds
      // reply set runs nothing.
      line.reply = CommandLineReply{0, Help(program)};
      return line;
    } else if (argument == kVersionOption.name) {
      line.reply = CommandLineReply{0, VersionText(program)};
      return line;
    } else if (const CommandLineOption* option = FindOption(program, argument)) {
      if (option->value.empty()) {
        // A repeated option is appended again, not merged or refused; which one counts is left to
        // the program that reads the list.
        line.options.push_back({argument, ""});
      } else if (i + 1 == arguments.size()) {
        line.reply = Misuse(
            program, "option '" + argument + "' needs a value " + std::string(option->value));
        return line;
      } else {
        // The next argument is taken as the value whatever it looks like, and ++i keeps the loop
        // from reading it again: "--max-states --help" gives the option the value "--help" and
        // shows no help.
        line.options.push_back({argument, arguments[++i]});
      }
    } else {
      line.reply = Misuse(program, "unknown option '" + argument + "'");
      return line;
    }
  }
  // The operands can be counted only now, because options may stand between them and an earlier
  // --help, --version or misuse answers first.
  const std::string operand(program.operand);
  if (line.operands.size() < program.minOperands) {
    line.reply = Misuse(program, "no " + operand + " given");
  } else if (line.operands.size() > program.maxOperands) {
    // With the operand "LEVEL", a maximum of 1 gives "more than one LEVEL given" and a maximum of
    // 3 gives "more than 3 LEVEL operands given".
    line.reply = Misuse(program, program.maxOperands == 1
                                     ? "more than one " + operand + " given"
                                     : "more than " + std::to_string(program.maxOperands) + " " +
                                           operand + " operands given");
  }
  return line;
}

std::string_view ProjectVersion() { return TOVALEN_VERSION; }

std::vector<std::string> ArgumentsOf(int argc, const char* const* argv) {
  // With argc at 0 the range below would start after its end, so that case gets an empty list.
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace platform
