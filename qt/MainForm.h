// The main window MainScr: the menu bar MainMenu1, the picture control M, the labels Lives and
// ScoreL and the editor's pop-up EditMenu, laid out as the form description says and reduced
// together to fit a smaller window (FormClient). It hands key presses, releases on the picture
// and menu choices to the game's platform::FormEvents.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/Services.h"
#include "qt/PictureWidget.h"

namespace qt {

class MainForm : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the form at its designed client size (1032 x 748 below the menu bar), centred on its
  // screen, or smaller where the screen is (PlacedOnScreen); showing it (maximised) is left to
  // the caller.
  explicit MainForm(QWidget* parent = nullptr);

  // The window's place on a screen whose free area is available: the designed size where it
  // fits, otherwise reduced to fit with room left for the window's frame; centred.
  static QRect PlacedOnScreen(QSize designed, const QRect& available);

  // The game that handles the window's events; until one is set, events are dropped.
  void SetEvents(platform::FormEvents* events) { events_ = events; }

  PictureWidget& Picture() { return *picture_; }
  QLabel& Label(platform::LabelId which);
  QMenu& EditMenu() { return *editMenu_; }

 protected:
  // Every key press except Tab and Shift+Tab goes to keyPressEvent, before Qt can use it for
  // focus navigation.
  bool event(QEvent* event) override;
  // A key with a virtual-key code reaches platform::FormEvents::OnKeyDown, auto-repeats included;
  // any other key is dropped.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose(const QString& name);

  platform::FormEvents* events_ = nullptr;
  PictureWidget* picture_ = nullptr;
  QLabel* lives_ = nullptr;
  QLabel* score_ = nullptr;
  QMenu* editMenu_ = nullptr;
};

}  // namespace qt
