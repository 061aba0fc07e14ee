// platform::Services on Qt.
#include "qt/QtServices.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/Error.h"
#include "platform/FileFilter.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/TextFile.h"

namespace qt {

namespace {

// The input box's edit field is at least this wide, so that a short prompt still gives a box of
// a usual size.
constexpr int kInputFieldWidth = 300;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// A box's frame: a title and a close button, no minimise or maximise button.
constexpr Qt::WindowFlags kBoxFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A message box with plain text (never read as markup) and one OK button.
void RunMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                   QWidget* parent) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent, kBoxFrame);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// A file dialog opens this many average characters wide and text lines high, which leaves the
// file list room for a name of about forty characters beside its size, type and date; on a
// smaller screen it takes at most this share of the screen.
constexpr int kDialogCharacters = 135;
constexpr int kDialogLines = 32;
constexpr int kDialogScreenPercent = 90;

// The file list in detail: the Size, Type and Date Modified columns always as wide as their
// longest entry, the Name column taking the rest, in a dialog wide enough for all four.
void ShowColumnsInFull(QFileDialog& dialog) {
  dialog.setViewMode(QFileDialog::Detail);
  if (auto* list = dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
  const QFontMetrics metrics(dialog.font());
  QSize size(metrics.averageCharWidth() * kDialogCharacters, metrics.lineSpacing() * kDialogLines);
  if (const QScreen* screen = dialog.screen()) {
    size = size.boundedTo(screen->availableGeometry().size() * kDialogScreenPercent / 100);
  }
  dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
}

// One pair of a filter as QFileDialog shows it: the description (the patterns for an empty
// one), followed by its patterns in parentheses unless it already ends with them.
QString NameFilter(const platform::FilterPair& pair) {
  const QString patterns = Text(platform::JoinPatterns(pair.patterns, " "));
  QString description = Text(pair.description);
  if (description.trimmed().isEmpty()) description = patterns;
  const QString ending = "(" + patterns + ")";
  if (description.endsWith(ending)) return description;
  return description + " " + ending;
}

// Qt's own dialog for one file, open or save; the chosen path or nullopt when cancelled.
std::optional<std::string> RunFileDialog(QWidget* parent,
                                         const platform::FileDialogOptions& options,
                                         QFileDialog::AcceptMode mode, const std::string& preset) {
  QFileDialog dialog(parent, Text(options.title), Text(options.initialDir));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The game asks its own question, about the file it really writes.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(options.filter));
  dialog.setSizeGripEnabled(true);
  ShowColumnsInFull(dialog);
  if (!preset.empty()) dialog.selectFile(Text(preset));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return Utf8(chosen.front());
}

}  // namespace

QStringList NameFilters(std::string_view filter) {
  QStringList filters;
  for (const platform::FilterPair& pair : platform::ParseFilter(filter)) {
    filters.push_back(NameFilter(pair));
  }
  return filters;
}

QtServices::QtServices(MainForm& form)
    : form_(form),
      title_(Text(platform::ApplicationTitle(Utf8(QCoreApplication::applicationFilePath())))) {}

QWidget* QtServices::BoxParent() const { return form_.isVisible() ? &form_ : nullptr; }

void QtServices::ShowMessage(const std::string& text) {
  RunMessageBox(QMessageBox::NoIcon, title_, Text(text), BoxParent());
}

std::string QtServices::InputBox(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText) {
  QDialog box(BoxParent(), kBoxFrame);
  box.setWindowTitle(Text(caption));

  auto* label = new QLabel(Text(prompt), &box);
  label->setTextFormat(Qt::PlainText);
  auto* field = new QLineEdit(&box);
  field->setMaxLength(static_cast<int>(platform::kInputLimit));
  field->setMinimumWidth(kInputFieldWidth);
  field->setText(Text(defaultText));
  field->selectAll();
  label->setBuddy(field);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  buttons->setCenterButtons(true);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(label);
  layout->addWidget(field);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  field->setFocus();

  if (box.exec() != QDialog::Accepted) return defaultText;
  return Utf8(field->text());
}

void QtServices::ShowError(const std::string& text) {
  RunMessageBox(QMessageBox::Critical, title_, Text(text), BoxParent());
}

std::optional<std::string> QtServices::ExecuteOpen(const platform::FileDialogOptions& options) {
  const std::string preset = options.fileName.empty() ? lastOpened_ : options.fileName;
  std::optional<std::string> chosen =
      RunFileDialog(BoxParent(), options, QFileDialog::AcceptOpen, preset);
  if (chosen) lastOpened_ = *chosen;
  return chosen;
}

std::optional<std::string> QtServices::ExecuteSave(const platform::FileDialogOptions& options) {
  const std::string preset = options.fileName.empty() ? lastSaved_ : options.fileName;
  std::optional<std::string> chosen =
      RunFileDialog(BoxParent(), options, QFileDialog::AcceptSave, preset);
  if (chosen) lastSaved_ = *chosen;
  return chosen;
}

platform::TargetFound QtServices::FileExists(const std::string& path) {
  return platform::FileThere(path) ? platform::TargetFound::File : platform::TargetFound::Nothing;
}

bool QtServices::AskYesNo(const std::string& title, const std::string& text) {
  QMessageBox question(QMessageBox::Warning, Text(title), Text(text),
                       QMessageBox::Yes | QMessageBox::No, BoxParent(), kBoxFrame);
  question.setTextFormat(Qt::PlainText);
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

bool QtServices::WriteLines(const std::string& path, const std::vector<std::string>& lines,
                            platform::SaveMode mode) {
  return platform::WriteLinesAtomic(path, lines, {},
                                    mode == platform::SaveMode::New ? platform::Overwrite::Refused
                                                                    : platform::Overwrite::Allowed);
}

void QtServices::SetLabel(platform::LabelId which, const std::string& text) {
  QLabel& label = form_.Label(which);
  label.setText(Text(text));
  label.adjustSize();
}

void QtServices::Present(const platform::Bitmap& picture) { form_.Picture().Present(picture); }

void QtServices::PopupEditMenu(std::int32_t x, std::int32_t y) {
  const PictureWidget& picture = form_.Picture();
  form_.EditMenu().popup(picture.mapToGlobal(picture.FromPicture(QPoint(x, y))));
}

void QtServices::Close() { form_.close(); }

void QtServices::FocusWindow() {
  form_.activateWindow();
  form_.setFocus();
}

}  // namespace qt
