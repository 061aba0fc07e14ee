// The game program Tovalen.exe: the command line, then the main window and the game, and the
// message loop. A program without a console answers --help and --version in a message box.
// windows.h comes first: the others build on its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Main/TMainScr.h"
#include "platform/Error.h"
#include "win/MainWindow.h"
#include "win/Text.h"
#include "win/WinServices.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: Tovalen.exe [LEVEL]\n"
    "       Tovalen.exe --help | --version\n";

constexpr std::string_view kHelp =
    "Tovalen, a turn-based tile game with a level editor. It asks which version to run, 1 for "
    "the game or 2 for the level editor, and starts on a random level; LEVEL, a level file, is "
    "then loaded as File > Load loads it.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: what follows is the LEVEL, even if it begins with -\n"
    "\n"
    "The tiles are read from Images in the current folder, and the file dialogs open the "
    "Levels folder beside the program.\n";

struct CommandLine {
  enum class Action { Play, Help, Version, Misuse };
  Action action = Action::Play;
  std::optional<std::string> level;
  std::string problem;
};

// Options first, in order: --help and --version win over what follows them; "--" ends the
// options. At most one LEVEL.
CommandLine Parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options = true;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options && argument == "--") {
      options = false;
      continue;
    }
    if (options && argument == "--help") return {CommandLine::Action::Help, {}, {}};
    if (options && argument == "--version") return {CommandLine::Action::Version, {}, {}};
    if (options && argument.size() > 1 && argument.front() == '-') {
      return {CommandLine::Action::Misuse, {}, "unknown option '" + argument + "'"};
    }
    if (line.level) return {CommandLine::Action::Misuse, {}, "more than one LEVEL given"};
    line.level = argument;
  }
  return line;
}

// The program's arguments as Windows hands them over, in UTF-8.
std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(win::Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The seed of the game's random generator: the clock's, except in the copy built for the
// window tests, whose field must be the one the scenario runner draws for the same seed.
std::optional<std::uint32_t> Seed() {
#ifdef TOVALEN_FIXED_SEED
  return TOVALEN_FIXED_SEED;
#else
  return std::nullopt;
#endif
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const std::wstring title =
      win::Wide(platform::ApplicationTitle(win::Utf8(win::BaseName(win::ProgramPath()))));
  const CommandLine line = Parse(Arguments());
  switch (line.action) {
    case CommandLine::Action::Help:
      MessageBoxW(nullptr, win::Wide(std::string(kUsage) + "\n" + std::string(kHelp)).c_str(),
                  title.c_str(), MB_OK);
      return 0;
    case CommandLine::Action::Version:
      MessageBoxW(nullptr, win::Wide("Tovalen " TOVALEN_VERSION).c_str(), title.c_str(), MB_OK);
      return 0;
    case CommandLine::Action::Misuse:
      MessageBoxW(nullptr, win::Wide(line.problem + "\n\n" + std::string(kUsage)).c_str(),
                  title.c_str(), MB_OK | MB_ICONERROR);
      return 2;
    case CommandLine::Action::Play:
      break;
  }

  // The boxes' buttons and edit fields in the system's current look (the manifest asks for
  // the common controls of version 6).
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  win::MainWindow window(instance);
  win::WinServices services(window, title);
  Main::TMainScr game(services, Seed());
  window.SetEvents(&game);

  // The version question comes before the window appears.
  game.OnShow();
  window.Show();
  // A level from the command line is loaded once the window is up, so that an error box about
  // it stands over the window, as after File > Load.
  if (line.level) window.OpenLevelLater(*line.level);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  window.SetEvents(nullptr);
  return static_cast<int>(message.wParam);
}
