// The transcript lines of the play layer's status (docs/scripting.md), for the runner's
// `restart`, `undo`, `redo`, `hint` and `status` lines: each field by its name in play::Status,
// keys by their link letters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/Status.h"

namespace script {

// Keys as link letters ("UUCR"); a key without a turn rule as its code in parentheses ("(65)"),
// and no keys at all as "-".
std::string KeysText(const std::vector<std::uint16_t>& keys);

// The try: `try keys=.. undoDepth=.. redoDepth=.. counts=.. helped=.. over=.. won=..`, then
// `win ...` while the status holds the try's win.
std::vector<std::string> TryLines(const play::Status& status);

// The hint: `hint step=..` with the figures of its step, then `path ...` when it has a path.
std::vector<std::string> HintLines(const play::Hint& hint);

// The whole status: `session`, the try's lines, `can`, `record`, the hint's lines, and
// `replay` while one plays.
std::vector<std::string> StatusLines(const play::Status& status);

}  // namespace script
