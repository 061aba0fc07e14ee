#include "qt/Program.h"

namespace qt {

const platform::ProgramDescription kGameProgram{
    .command = "tovalen",
    .operand = "LEVEL",
    .minOperands = 0,
    .maxOperands = 1,
    .about =
        "Tovalen, a turn-based tile game with a level editor. It asks which version to run, 1\n"
        "for the game or 2 for the level editor, and starts on a random level; LEVEL, a level\n"
        "file, is then loaded as File > Load loads it.\n",
    .options = {},
    .notes =
        "The tiles are read from Images/ in the current folder. The installed tovalen plays\n"
        "from ~/.local/share/tovalen (or $XDG_DATA_HOME/tovalen), whose Levels/ folder the\n"
        "file dialogs open, and a relative LEVEL is taken from the folder it was started in.\n",
};

}  // namespace qt
