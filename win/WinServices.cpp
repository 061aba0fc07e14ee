// platform::Services with the Windows API.
#include "win/WinServices.h"

#include <commdlg.h>

#include <vector>

#include "platform/FileFilter.h"
#include "platform/System.h"
#include "platform/TextFile.h"
#include "win/InputBox.h"
#include "win/Text.h"

namespace win {

namespace {

// A file dialog's name field holds a path of at most this many characters.
constexpr std::size_t kPathCharacters = 32768;

// Carries out the game's requests with Windows boxes and file dialogs, and passes labels, the
// picture and the pop-up menu on to the main window. Text arrives as UTF-8, is widened for each
// Windows call, and what the player types or chooses is turned back. Opening and saving share one
// dialog routine but each remembers its own last name, kept for the life of this object.
bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::wstring DialogFilter(std::string_view filter) {
  std::wstring pairs;
  for (const platform::FilterPair& pair : platform::ParseFilter(filter)) {
    // Each L'\0' is added as a character, so it stays inside the string: "Text File (*.txt)|*.txt"
    // gives the description, NUL, "*.txt", NUL, and then the closing NUL below.
    pairs +=
        Wide(pair.description) + L'\0' + Wide(platform::JoinPatterns(pair.patterns, ";")) + L'\0';
  }
  if (!pairs.empty()) pairs += L'\0';
  return pairs;
}

WinServices::WinServices(MainForm& window, std::wstring title)
    : window_(window), title_(std::move(title)) {}

// Asked anew for each box, so the same call has no owner before the window is shown and is owned
// by it afterwards.
HWND WinServices::BoxOwner() const { return window_.Visible() ? window_.Handle() : nullptr; }

void WinServices::ShowMessage(const std::string& text) {
  MessageBoxW(BoxOwner(), Wide(text).c_str(), title_.c_str(), MB_OK | MB_SETFOREGROUND);
}

std::string WinServices::InputBox(const std::string& caption, const std::string& prompt,
                                  const std::string& defaultText) {
  const std::optional<std::wstring> typed =
      RunInputBox(BoxOwner(), Wide(caption), Wide(prompt), Wide(defaultText));
  // Without a typed text the caller gets defaultText and cannot tell this from the player
  // accepting the default.
  return typed ? Utf8(*typed) : defaultText;
}

void WinServices::ShowError(const std::string& text) {
  MessageBoxW(BoxOwner(), Wide(text).c_str(), title_.c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

std::optional<std::wstring> WinServices::RunFileDialog(const platform::FileDialogOptions& options,
                                                       bool save,
                                                       const std::wstring& preset) const {
  std::vector<wchar_t> name(kPathCharacters, L'\0');
  // At most 32767 of the 32768 characters are filled, so the name stays NUL-terminated; a longer
  // preset is cut.
  preset.copy(name.data(), std::min(preset.size(), name.size() - 1));
  const std::wstring filter = DialogFilter(options.filter);
  const std::wstring title = Wide(options.title);
  const std::wstring besideProgram = FolderOf(ProgramPath()) + L"\\Levels";
  const std::wstring folder = IsFolder(besideProgram) ? besideProgram : Wide(options.initialDir);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = BoxOwner();
  // The dialog structure holds bare pointers, so filter, title, folder and name must stay alive
  // until the dialog call returns.
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.c_str();
  dialog.lpstrTitle = title.c_str();
  // OFN_NOCHANGEDIR matters because the game reads its tiles from Images in the current folder;
  // browsing elsewhere must not move it.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (save) {
    if (GetSaveFileNameW(&dialog) == FALSE) return std::nullopt;
  } else {
    dialog.Flags |= OFN_FILEMUSTEXIST;
    if (GetOpenFileNameW(&dialog) == FALSE) return std::nullopt;
  }
  // The buffer is read up to its first NUL, which drops the unused rest.
  return std::wstring(name.data());
}

std::optional<std::string> WinServices::ExecuteOpen(const platform::FileDialogOptions& options) {
  const std::wstring preset = options.fileName.empty() ? lastOpened_ : Wide(options.fileName);
  const std::optional<std::wstring> chosen = RunFileDialog(options, false, preset);
  if (!chosen) return std::nullopt;
  // Reached only after a choice, so a cancelled dialog keeps the earlier name as the next preset.
  lastOpened_ = *chosen;
  return Utf8(*chosen);
}

std::optional<std::string> WinServices::ExecuteSave(const platform::FileDialogOptions& options) {
  const std::wstring preset = options.fileName.empty() ? lastSaved_ : Wide(options.fileName);
  const std::optional<std::wstring> chosen = RunFileDialog(options, true, preset);
  if (!chosen) return std::nullopt;
  lastSaved_ = *chosen;
  return Utf8(*chosen);
}

platform::TargetFound WinServices::FileExists(const std::string& path) {
  return platform::FileThere(path) ? platform::TargetFound::File : platform::TargetFound::Nothing;
}

bool WinServices::AskYesNo(const std::string& title, const std::string& text) {
  // Anything but Yes counts as no, including the 0 that MessageBoxW returns when it fails.
  return MessageBoxW(BoxOwner(), Wide(text).c_str(), Wide(title).c_str(),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

bool WinServices::WriteLines(const std::string& path, const std::vector<std::string>& lines,
                             platform::SaveMode mode) {
  // Only SaveMode::New refuses to replace a file; any other mode may overwrite.
  return platform::WriteLinesAtomic(path, lines, {},
                                    mode == platform::SaveMode::New ? platform::Overwrite::Refused
                                                                    : platform::Overwrite::Allowed);
}

void WinServices::SetLabel(platform::LabelId which, const std::string& text) {
  window_.SetLabel(which, Wide(text));
}

void WinServices::Present(const platform::Bitmap& picture) { window_.Present(picture); }

void WinServices::PopupEditMenu(std::int32_t x, std::int32_t y) { window_.PopupEditMenu(x, y); }

void WinServices::Close() { window_.Close(); }

void WinServices::FocusWindow() { window_.Focus(); }

}  // namespace win
