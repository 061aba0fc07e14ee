// The main window MainScr.
#include "qt/MainForm.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <span>
#include <string_view>

#include "Main/Form.h"
#include "qt/DesktopStyle.h"
#include "qt/FormClient.h"
#include "qt/KeyMap.h"
#include "qt/MenuBuilder.h"
#include "qt/TileImages.h"

namespace qt {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The families as Qt takes them, in order of preference.
QStringList Families(std::span<const std::string_view> families) {
  QStringList list;
  for (std::string_view family : families) list.push_back(Text(family));
  return list;
}

// The form's own font, used by its controls; the first family installed wins.
QFont FormFont() {
  QFont font;
  font.setFamilies(Families(Main::kFormFontFamilies));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(Main::kFormFontPoints);
  return font;
}

// The labels' font: the form's big rounded face, or a plain sans where it is not installed.
QFont LabelFont() {
  QFont font;
  font.setFamilies(Families(Main::kLabelFontFamilies));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(Main::kLabelFontBold);
  font.setPixelSize(Main::kLabelFontPixels);
  return font;
}

QLabel* MakeLabel(FormClient* client, const char* name, std::string_view caption, int top) {
  auto* label = new QLabel(Text(caption), client);
  label->setObjectName(name);
  label->setFont(LabelFont());
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  client->AddLabel(label, QPoint(Main::kLabelLeft, top));
  return label;
}

}  // namespace

MainForm::MainForm(QWidget* parent) : QMainWindow(parent) {
  InstallDesktopStyle();
  setWindowTitle(Text(Main::kFormCaption));
  setObjectName(Text(Main::kFormCaption));
  setWindowIcon(WindowIcon());
  setFocusPolicy(Qt::StrongFocus);

  menuBar()->setObjectName("MainMenu1");
  menuBar()->setFocusPolicy(Qt::NoFocus);
  AddMenus(*menuBar(), Main::MainMenu1(), [this](const QString& name) { Choose(name); });

  editMenu_ = new QMenu(this);
  editMenu_->setObjectName("EditMenu");
  AddMenuEntries(*editMenu_, Main::EditMenu(), [this](const QString& name) { Choose(name); });

  // The client area: the form's button-face background with the controls at their designed
  // places, reduced together when the window is smaller.
  auto* client = new FormClient(this);
  client->setFocusPolicy(Qt::NoFocus);
  client->setFont(FormFont());
  client->setAutoFillBackground(true);
  QPalette background = client->palette();
  background.setColor(QPalette::Window, background.color(QPalette::Button));
  client->setPalette(background);
  setCentralWidget(client);

  picture_ = new PictureWidget(client);
  picture_->setObjectName("M");
  client->SetPicture(picture_);
  picture_->SetReleaseHandler([this](platform::MouseButton button, std::int32_t x, std::int32_t y) {
    if (events_) events_->OnMouseUp(button, x, y);
  });

  lives_ = MakeLabel(client, "Lives", Main::kLivesCaption, Main::kLivesTop);
  score_ = MakeLabel(client, "ScoreL", Main::kScoreCaption, Main::kScoreTop);

  const QSize designed(Main::kFormWidth, Main::kFormHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = this->screen()) {
    setGeometry(PlacedOnScreen(designed, screen->availableGeometry()));
  } else {
    resize(designed);
  }
  setFocus();
}

QRect MainForm::PlacedOnScreen(QSize designed, const QRect& available) {
  // A share of the screen is left for the window's frame, which is not known before it is
  // shown, so that its title bar stays on the screen too.
  constexpr int kScreenPercent = 90;
  const QSize size =
      designed.width() <= available.width() && designed.height() <= available.height()
          ? designed
          : designed.boundedTo(available.size() * kScreenPercent / 100);
  QRect placed(QPoint(), size);
  placed.moveCenter(available.center());
  return placed;
}

QLabel& MainForm::Label(platform::LabelId which) {
  return which == platform::LabelId::Lives ? *lives_ : *score_;
}

void MainForm::Choose(const QString& name) {
  if (events_) events_->OnMenu(name.toStdString());
}

bool MainForm::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QMainWindow::event(event);
}

void MainForm::keyPressEvent(QKeyEvent* event) {
  const std::optional<std::uint16_t> key = VirtualKeyFor(event->key(), event->modifiers());
  if (key && events_) events_->OnKeyDown(*key);
}

}  // namespace qt
