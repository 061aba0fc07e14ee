/*
 * Supplies the constant main hands to platform::ReadCommandLine: with minOperands 0 and
 * maxOperands 1 the game may start without a level, and main reads only the first operand.
 */
#include "qt/Program.h"

#include "Main/Form.h"

namespace qt {

const platform::ProgramDescription kGameProgram{
    .command = "tovalen",
    .operand = "LEVEL",
    .minOperands = 0,
    .maxOperands = 1,
    .about = Main::kGameAbout,
    .options = {},
    .notes =
        "The tiles are read from Images/ in the current folder. The installed tovalen plays\n"
        "from ~/.local/share/tovalen (or $XDG_DATA_HOME/tovalen), whose Levels/ folder the\n"
        "file dialogs open, and a relative LEVEL is taken from the folder it was started in.\n",
};

}  // namespace qt
