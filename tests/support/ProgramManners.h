// The command-line manners every Tovalen program shares, checked in-process on one program:
// --help and -h, --version, and the misuse of an unknown option, with their streams and exit
// statuses. Each program's own tests call ExpectSharedManners with a way to run it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace testing_support {

// What a program printed and returned.
struct ProgramRun {
  int status = 0;
  std::string out;
  std::string err;
};

using ProgramRunner = std::function<ProgramRun(const std::vector<std::string>& arguments)>;

// The run of a command line that the module answers by itself: its reply on the stream the
// program writes it on.
inline ProgramRun ReplyRun(const platform::CommandLineReply& reply) {
  if (reply.status == 0) return {reply.status, reply.text, ""};
  return {reply.status, "", reply.text};
}

inline void ExpectSharedManners(const platform::ProgramDescription& program,
                                const ProgramRunner& run) {
  const std::string command(program.command);
  const std::string usage = platform::Usage(program);
  ASSERT_EQ(usage.rfind("Usage: " + command + " ", 0), 0u) << usage;

  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // what standard output begins with
    std::string err;  // all of standard error
  };
  const std::string version = command + " " + std::string(platform::ProjectVersion()) + "\n";
  const auto misuse = [&](const std::string& problem) {
    return command + ": " + problem + "\n" + usage;
  };
  for (const Case& c : {
           Case{{"--help"}, 0, usage + "\n", ""},
           Case{{"-h"}, 0, usage + "\n", ""},
           Case{{"--help", "--no-such-option"}, 0, usage + "\n", ""},
           Case{{"--version"}, 0, version, ""},
           Case{{"--version", "--help"}, 0, version, ""},
           Case{{"--no-such-option"}, 2, "", misuse("unknown option '--no-such-option'")},
           Case{{"-x"}, 2, "", misuse("unknown option '-x'")},
           Case{{"--version=2"}, 2, "", misuse("unknown option '--version=2'")},
           Case{{"--HELP"}, 2, "", misuse("unknown option '--HELP'")},
       }) {
    SCOPED_TRACE(command + " " + (c.arguments.empty() ? "" : c.arguments.front()));
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.rfind(c.out, 0), 0u) << result.out;
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(result.err, c.err);
  }
  const ProgramRun help = run({"--help"});
  for (const std::string option : {"  -h, --help ", "  --version ", "  -- "}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option << " in\n" << help.out;
  }
  for (const platform::CommandLineOption& option : program.options) {
    EXPECT_NE(help.out.find("  " + std::string(option.name) + " "), std::string::npos)
        << option.name << " in\n"
        << help.out;
  }
  const ProgramRun licence = run({"--version"});
  EXPECT_NE(licence.out.find("MIT License"), std::string::npos) << licence.out;
}

}  // namespace testing_support
