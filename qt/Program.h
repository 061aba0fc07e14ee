// The game program Tovalen's command line: its name, operand and help, read by
// platform::ReadCommandLine.
#pragma once

#include "platform/CommandLine.h"

namespace qt {

// tovalen [--] [LEVEL]: at most one level file, loaded once the window is up.
extern const platform::ProgramDescription kGameProgram;

}  // namespace qt
