// The game program Tovalen.exe: the command line, then the main window and the game, and the
// message loop. A program without a console answers --help and --version in a message box.
// windows.h comes first: the others build on its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Main/Form.h"
#include "Main/TMainScr.h"
#include "platform/CommandLine.h"
#include "platform/Error.h"
#include "platform/System.h"
#include "win/MainForm.h"
#include "win/Text.h"
#include "win/WinServices.h"

namespace {

const platform::ProgramDescription kGameProgram{
    .command = "Tovalen.exe",
    .operand = "LEVEL",
    .minOperands = 0,
    .maxOperands = 1,
    .about = Main::kGameAbout,
    .options = {},
    .notes =
        "The tiles are read from Images in the current folder, as the Start menu's shortcut\n"
        "starts the game in its own folder; the file dialogs open the Levels folder beside\n"
        "Tovalen.exe, and a relative LEVEL is taken from the folder it was started in.\n",
};

// The help as a box shows it: the lines of a paragraph, broken for a console, joined for the
// box to wrap; lines that begin with a space (the usage's second line, the options) keep their
// own.
std::string BoxText(const std::string& text) {
  std::string joined = text;
  for (std::size_t i = 1; i + 1 < joined.size(); ++i) {
    if (joined[i] == '\n' && joined[i - 1] != '\n' && joined[i + 1] != '\n' &&
        joined[i + 1] != ' ') {
      joined[i] = ' ';
    }
  }
  return joined;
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
  // The arguments from the wide command line, in UTF-8 whatever the code page; a GUI program
  // has no console, so --help, --version and a misuse are answered in a box.
  const std::vector<std::string> program = platform::ProgramArguments(0, nullptr);
  const platform::CommandLine line = platform::ReadCommandLine(
      kGameProgram,
      std::vector<std::string>(program.begin() + (program.empty() ? 0 : 1), program.end()));
  if (line.reply) {
    MessageBoxW(
        nullptr,
        win::Wide(line.reply->status == 0 ? BoxText(line.reply->text) : line.reply->text).c_str(),
        title.c_str(), MB_OK | (line.reply->status == 0 ? 0 : MB_ICONERROR));
    return line.reply->status;
  }

  // The boxes' buttons and edit fields in the system's current look (the manifest asks for
  // the common controls of version 6).
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  win::MainForm window(instance);
  win::WinServices services(window, title);
  Main::TMainScr game(services, Seed());
  window.SetEvents(&game);

  // The version question comes before the window appears.
  game.OnShow();
  window.Show();
  // A level from the command line is loaded once the window is up, so that an error box about
  // it stands over the window, as after File > Load.
  if (!line.operands.empty()) window.OpenLevelLater(line.operands.front());

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  window.SetEvents(nullptr);
  return static_cast<int>(message.wParam);
}
