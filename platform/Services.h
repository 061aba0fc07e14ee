// What the game asks of its window toolkit, and what the window hands to the game: the game
// talks to the screen only through Services, and the window calls the game only through
// FormEvents. Services is implemented by the Qt window (qt/QtServices), the Win32 window
// (win/WinServices), the web page (web/WebServices) and the scripted double of the tests and
// the scenario runner (platform/ScriptedServices).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace platform {

enum class LabelId { Lives, ScoreL };

// The input box's edit field takes at most this many characters.
inline constexpr std::size_t kInputLimit = 255;

enum class MouseButton { Left, Right, Middle };

// Settings of a file dialog, set by the game before each use.
struct FileDialogOptions {
  std::string title;
  std::string fileName;    // preset file name; empty keeps the dialog's last one
  std::string filter;      // e.g. "Text File (*.txt)|*.txt": description, bar, pattern
  std::string initialDir;  // folder the dialog starts in
};

// How a save writes its file: as a new file, taking a name that is free, or over the file the
// player was asked about and agreed to replace.
enum class SaveMode { New, Replace };

// The question a save asks before it writes over a file: "NAME already exists." and, on a
// line of its own, "Do you want to replace it?"; fileName is the file's name without folders.
inline std::string ReplaceQuestion(std::string_view fileName) {
  return std::string(fileName) + " already exists.\nDo you want to replace it?";
}

// What a look at a save's target found: nothing there, a file there, or nothing known, as when
// the storage failed to answer.
enum class TargetFound { Nothing, File, Unknown };

// The question a save asks when it could not tell whether a file is at its target, instead of
// claiming one is: a Yes writes over whatever may be there.
inline std::string UnknownTargetQuestion(std::string_view fileName) {
  return "Could not tell whether " + std::string(fileName) + " exists: save it anyway?";
}

class Services {
 public:
  virtual ~Services() = default;

  // A modal box with the text and one OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  // A modal box with caption, prompt and an edit field preset with defaultText (selected, at
  // most kInputLimit characters). Returns the text typed when OK is pressed, defaultText on Cancel.
  virtual std::string InputBox(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText) = 0;
  // The error box; text is shown as given (the caller applies ErrorBoxText).
  virtual void ShowError(const std::string& text) = 0;
  // File dialogs; nullopt when cancelled. The save dialog asks nothing about a name that is
  // taken: the game asks, about the file it really writes (TMainScr::Save1Click).
  virtual std::optional<std::string> ExecuteOpen(const FileDialogOptions& options) = 0;
  virtual std::optional<std::string> ExecuteSave(const FileDialogOptions& options) = 0;
  // Whether a save of path would write over a file kept there now, or Unknown when the storage
  // cannot tell; the save asks before it writes in both of the latter cases.
  virtual TargetFound FileExists(const std::string& path) = 0;
  // A warning box with the title, the text, and Yes and No, No the default; true for Yes.
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
  // Keeps lines, each followed by CR LF, as the file at path, whole or not at all. SaveMode::New
  // writes only if no file is at path when the write takes effect; SaveMode::Replace replaces
  // only the file that FileExists last found there, as far as the storage can tell. false, with
  // nothing written, when that no longer holds: another writer took the name in between. A
  // failed write throws InOutError and leaves path as it was.
  virtual bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                          SaveMode mode) = 0;
  virtual void SetLabel(LabelId which, const std::string& text) = 0;
  // The picture control's pixels changed; picture is 800 x 640.
  virtual void Present(const Bitmap& picture) = 0;
  // The same, when the game knows that no pixel outside `changed` differs from the picture it
  // presented last. A front end that pays for every pixel it looks at (the page) uses the hint;
  // the others show the picture as Present does.
  virtual void PresentChanged(const Bitmap& picture, const PixelRect& changed) {
    static_cast<void>(changed);
    Present(picture);
  }
  // Opens the editor's pop-up menu for a release at (x, y) of the picture; returns at once.
  virtual void PopupEditMenu(std::int32_t x, std::int32_t y) = 0;
  // Closes the main window, which ends the program.
  virtual void Close() = 0;
  // Gives the main window the keyboard focus.
  virtual void FocusWindow() = 0;
};

// The window's events, as the game handles them.
class FormEvents {
 public:
  virtual ~FormEvents() = default;

  // The window is about to be shown for the first time.
  virtual void OnShow() = 0;
  // A key-down with a Windows virtual-key code (auto-repeats included).
  virtual void OnKeyDown(std::uint16_t key) = 0;
  // A mouse button released at (x, y) relative to the picture's top-left corner.
  virtual void OnMouseUp(MouseButton button, std::int32_t x, std::int32_t y) = 0;
  // The menu item with this form name was chosen; false when no item has that name.
  virtual bool OnMenu(std::string_view name) = 0;
  // A level file handed to the window from outside (the command line, a link), to be loaded as
  // File > Load loads the file it is given: same errors, and a bad file changes nothing.
  virtual void OnOpenLevel(const std::string& path) = 0;
};

}  // namespace platform
