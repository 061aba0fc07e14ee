// The game program: the command line, then the application, the main window and the game, and
// the event loop.
#include <QApplication>
#include <QTimer>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "Main/TMainScr.h"
#include "qt/MainForm.h"
#include "qt/QtServices.h"
#include "qt/TilePictures.h"

namespace {

// The name the player starts the game by, in every text the command line prints.
constexpr std::string_view kCommand = "tovalen";

constexpr std::string_view kUsage =
    "Usage: tovalen [LEVEL]\n"
    "       tovalen --help | --version\n";

constexpr std::string_view kHelp =
    "Tovalen, a turn-based tile game with a level editor. It asks which version to run, 1\n"
    "for the game or 2 for the level editor, and starts on a random level; LEVEL, a level\n"
    "file, is then loaded as File > Load loads it.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: what follows is the LEVEL, even if it begins with -\n"
    "\n"
    "The tiles are read from Images/ in the current folder. The installed tovalen plays from\n"
    "~/.local/share/tovalen (or $XDG_DATA_HOME/tovalen), whose Levels/ folder the file\n"
    "dialogs open, and a relative LEVEL is taken from the folder it was started in.\n";

// What the command line asks for.
struct CommandLine {
  enum class Action { Play, Help, Version, Misuse };
  Action action = Action::Play;
  std::optional<std::string> level;
  std::string problem;  // for Misuse: what is wrong
};

// Options first, in order: --help and --version win over what follows them; "--" ends the
// options. At most one LEVEL.
CommandLine Parse(int argc, char** argv) {
  CommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options && argument == "--") {
      options = false;
      continue;
    }
    if (options && argument == "--help") return {CommandLine::Action::Help, {}, {}};
    if (options && argument == "--version") return {CommandLine::Action::Version, {}, {}};
    if (options && argument.size() > 1 && argument.front() == '-') {
      return {CommandLine::Action::Misuse, {}, "unknown option '" + std::string(argument) + "'"};
    }
    if (line.level) return {CommandLine::Action::Misuse, {}, "more than one LEVEL given"};
    line.level = std::string(argument);
  }
  return line;
}

}  // namespace

int main(int argc, char* argv[]) {
  const CommandLine line = Parse(argc, argv);
  switch (line.action) {
    case CommandLine::Action::Help:
      std::cout << kUsage << '\n' << kHelp;
      return 0;
    case CommandLine::Action::Version:
      std::cout << kCommand << ' ' << TOVALEN_VERSION << '\n';
      return 0;
    case CommandLine::Action::Misuse:
      std::cerr << kCommand << ": " << line.problem << '\n' << kUsage;
      return 2;
    case CommandLine::Action::Play:
      break;
  }

  // The toolkit gets no arguments of the command line, which belongs to the game alone; it
  // takes its settings from its environment (QT_QPA_PLATFORM and the like).
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  // The window's class, which docks match with the desktop entry's StartupWMClass, and the
  // entry itself, named for desktops that ask the window for it.
  QApplication::setApplicationName("Tovalen");
  QApplication::setApplicationVersion(TOVALEN_VERSION);
  QGuiApplication::setDesktopFileName(TOVALEN_APP_ID);
  application.setWindowIcon(qt::WindowIcon());

  qt::MainForm form;
  qt::QtServices services(form);
  Main::TMainScr game(services);
  form.SetEvents(&game);

  // The version question comes before the window appears.
  game.OnShow();
  form.showMaximized();
  // The keyboard goes to the window from the start, with or without a window manager's help.
  form.activateWindow();
  // A level from the command line is loaded once the window is up, so that an error box about
  // it stands over the window, as after File > Load.
  if (line.level) {
    QTimer::singleShot(0, &form, [&game, &line] { game.OnOpenLevel(*line.level); });
  }
  return application.exec();
}
