// The scenario runner: runs a script of window events, queued answers and presses of the play
// layer's controls through the session around TMainScr with the scripted services, and prints
// the transcript of what the player would have seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace script {

// Exit statuses of a run.
inline constexpr int kScriptRan = 0;
inline constexpr int kScriptError = 2;

struct RunLimits {
  // The most commands (lines other than blank lines and comments) a script may hold; a script
  // with more is refused at the first command past the limit. Zero means no limit.
  std::size_t maxCommands = 0;
  // The memory bound of each search the session asks for (a hint), the page's own, so that a
  // search stops at the same state as in the page.
  std::uint64_t searchBytes = std::uint64_t{256} << 20;
};

// Runs the script read from `script` (the format of docs/scripting.md). Transcript lines are
// written to `out` as they happen, flushed after each command. Returns kScriptRan when the
// whole script ran, or kScriptError after writing one line "tovalen-script: line N: REASON"
// to `err`; the run stops at the first script error. Tile images are read from the current
// working directory, and `choose` and `picture` paths are taken relative to it, so a script
// may write files anywhere the process may. Exceptions other than the game's errors and a
// missing answer (faults of the program, not of the script) are not caught.
int RunScript(std::istream& script, std::ostream& out, std::ostream& err,
              const RunLimits& limits = {});

}  // namespace script
