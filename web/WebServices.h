// platform::Services in a web page: each box, dialog and picture goes to the page's script.
// The boxes and dialogs wait for the player's answer while the C++ handler that asked stays
// suspended where it is (Asyncify), so the handlers read as straight-line code, as on the
// desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace web {

// The program's name, which the boxes' title is made from.
inline constexpr const char* kProgramName = "Tovalen";

// The game's folders in the page: where Save writes a level before the page keeps it in the
// browser's storage (one record per level, see storage.js), where a level picked from the
// player's files or read from the storage is put for Load, and where a link's level is put.
inline constexpr const char* kSavedFolder = "/saved";
inline constexpr const char* kUploadFolder = "/upload";
inline constexpr const char* kLinkFolder = "/link";

class WebServices : public platform::Services {
 public:
  WebServices();

  void ShowMessage(const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> ExecuteOpen(const platform::FileDialogOptions& options) override;
  // The page's save dialog: the name typed, refused as an invalid file name when it could
  // reach outside the saved levels, as kSavedFolder/NAME.
  std::optional<std::string> ExecuteSave(const platform::FileDialogOptions& options) override;
  // Asks the browser's storage afresh, as another tab may have saved under the name since.
  platform::TargetFound FileExists(const std::string& path) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  // Keeps the file as its record in the browser's storage and offers it as a download, in one
  // transaction that checks the record is still as FileExists found it (see storage.js). A
  // storage that does not keep it still offers the download, then throws the error of its
  // failure.
  bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                  platform::SaveMode mode) override;
  void SetLabel(platform::LabelId which, const std::string& text) override;
  void Present(const platform::Bitmap& picture) override;
  void PresentChanged(const platform::Bitmap& picture, const platform::PixelRect& changed) override;
  void PopupEditMenu(std::int32_t x, std::int32_t y) override;
  void Close() override;
  void FocusWindow() override;

 private:
  std::string title_;
  // The picture as last drawn on the canvas, as the canvas's R, G, B, A bytes.
  std::vector<std::uint32_t> shown_;
  std::int32_t shownWidth_ = 0;
  std::int32_t shownHeight_ = 0;
  std::string lastSaved_;
};

}  // namespace web
