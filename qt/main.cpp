// The game program: the application, the main window and the game, then the event loop.
#include <QApplication>

#include "Main/TMainScr.h"
#include "qt/MainForm.h"
#include "qt/QtServices.h"
#include "qt/TilePictures.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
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
  return application.exec();
}
