// The game program: the command line, then the application, the main window and the game, and
// the event loop.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <string>

#include "Main/TMainScr.h"
#include "platform/CommandLine.h"
#include "qt/MainForm.h"
#include "qt/Program.h"
#include "qt/QtServices.h"
#include "qt/TileImages.h"

int main(int argc, char* argv[]) {
  const platform::CommandLine line =
      platform::ReadCommandLine(qt::kGameProgram, platform::ArgumentsOf(argc, argv));
  if (line.reply) return platform::WriteReply(*line.reply, stdout, stderr);
  std::optional<std::string> level;
  if (!line.operands.empty()) level = line.operands.front();

  // The toolkit gets no arguments of the command line, which belongs to the game alone; it
  // takes its settings from its environment (QT_QPA_PLATFORM and the like).
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  // The window's class, which docks match with the desktop entry's StartupWMClass, and the
  // entry itself, named for desktops that ask the window for it.
  QApplication::setApplicationName("Tovalen");
  QApplication::setApplicationVersion(
      QString::fromUtf8(platform::ProjectVersion().data(),
                        static_cast<qsizetype>(platform::ProjectVersion().size())));
  QGuiApplication::setDesktopFileName(TOVALEN_APP_ID);
  application.setWindowIcon(qt::WindowIcon());

  qt::MainForm form;
  qt::QtServices services(form);
  Main::TMainScr game(services);
  form.SetEvents(&game);

  // The version question comes before the window appears.
  game.OnShow();
#ifdef __GLIBC__
  // The start-up boxes have come and gone: the memory they took goes back to the system before
  // the window takes its own, rather than staying with the program unused.
  malloc_trim(0);
#endif
  form.showMaximized();
  // The keyboard goes to the window from the start, with or without a window manager's help.
  form.activateWindow();
  // A level from the command line is loaded once the window is up, so that an error box about
  // it stands over the window, as after File > Load.
  if (level) {
    QTimer::singleShot(0, &form, [&game, &level] { game.OnOpenLevel(*level); });
  }
  return application.exec();
}
