// platform::Services with the Windows API: the message and error boxes, the input box, the
// file dialogs, and the main window's labels, picture and pop-up menu.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/Services.h"
#include "win/MainForm.h"

namespace win {

class WinServices : public platform::Services {
 public:
  // Every box is titled title, the application's title.
  WinServices(MainForm& window, std::wstring title);

  void ShowMessage(const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  void ShowError(const std::string& text) override;
  // The system's file dialogs, starting in the Levels folder beside the program when there is
  // one (otherwise in options.initialDir) and never changing the current folder. An empty
  // options.fileName presets the name last chosen in the same kind of dialog. Save asks nothing
  // about a name that exists: the game asks, about the file it really writes.
  std::optional<std::string> ExecuteOpen(const platform::FileDialogOptions& options) override;
  std::optional<std::string> ExecuteSave(const platform::FileDialogOptions& options) override;
  platform::TargetFound FileExists(const std::string& path) override;
  // A warning box with Yes and No, No the default.
  bool AskYesNo(const std::string& title, const std::string& text) override;
  // The system's atomic write (platform::WriteLinesAtomic).
  bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                  platform::SaveMode mode) override;
  void SetLabel(platform::LabelId which, const std::string& text) override;
  void Present(const platform::Bitmap& picture) override;
  void PopupEditMenu(std::int32_t x, std::int32_t y) override;
  void Close() override;
  void FocusWindow() override;

 private:
  // The main window once it is on screen; before, boxes have no owner.
  HWND BoxOwner() const;
  std::optional<std::wstring> RunFileDialog(const platform::FileDialogOptions& options, bool save,
                                            const std::wstring& preset) const;

  MainForm& window_;
  std::wstring title_;
  std::wstring lastOpened_;
  std::wstring lastSaved_;
};

// A dialog filter of the game's form, "Text File (*.txt)|*.txt" (platform::ParseFilter), as the
// file dialogs take it: description and pattern pairs, each ended by a NUL, the list by one
// more; empty for a filter without pairs.
std::wstring DialogFilter(std::string_view filter);

}  // namespace win
