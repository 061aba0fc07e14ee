// platform::Services on Qt: modal message, input and error boxes, the file dialogs, and the
// main window's labels, picture, pop-up menu, focus and closing.
#pragma once

#include <QStringList>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.h"
#include "qt/MainForm.h"

namespace qt {

// A file dialog filter "Description|pattern|Description|pattern..." (platform::ParseFilter) as
// QFileDialog name filters, one per pair: the description itself when it already ends in the
// patterns in parentheses ("Text File (*.txt)|*.txt" gives "Text File (*.txt)"), otherwise the
// description (the patterns for an empty one) followed by the patterns in parentheses, a space
// between patterns.
QStringList NameFilters(std::string_view filter);

class QtServices : public platform::Services {
 public:
  // Every box is titled with the application's title (platform::ApplicationTitle of the
  // program's path). Boxes belong to the form once it is shown; before that they stand alone,
  // centred on the screen.
  explicit QtServices(MainForm& form);

  void ShowMessage(const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  void ShowError(const std::string& text) override;
  // Qt's own file dialog (the same on every desktop), resizable, never changing the current
  // directory; it opens at a size that shows each file's name, size, type and date in full. An
  // empty options.fileName presets the name last chosen in the same kind of dialog. Open accepts
  // only an existing file.
  std::optional<std::string> ExecuteOpen(const platform::FileDialogOptions& options) override;
  // Asks nothing about a name that exists: the game asks, about the file it really writes.
  std::optional<std::string> ExecuteSave(const platform::FileDialogOptions& options) override;
  platform::TargetFound FileExists(const std::string& path) override;
  // A warning box with Yes and No, No the default.
  bool AskYesNo(const std::string& title, const std::string& text) override;
  // The system's atomic write (platform::WriteLinesAtomic).
  bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                  platform::SaveMode mode) override;
  void SetLabel(platform::LabelId which, const std::string& text) override;
  void Present(const platform::Bitmap& picture) override;
  // Opens the pop-up where the picture's point (x, y) is shown, at any scale.
  void PopupEditMenu(std::int32_t x, std::int32_t y) override;
  void Close() override;
  void FocusWindow() override;

 private:
  QWidget* BoxParent() const;

  MainForm& form_;
  QString title_;
  std::string lastOpened_;
  std::string lastSaved_;
};

}  // namespace qt
