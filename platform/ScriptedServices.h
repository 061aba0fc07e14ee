// Services for tests and the scenario runner: answers are queued in advance and every call is
// recorded as one transcript line, in the scenario runner's transcript format.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Services.h"

namespace platform {

// An input box or file dialog was shown with no answer queued. Deliberately not a
// platform::Error, so the game's dispatcher lets it through to the script's driver.
class NoAnswerQueued : public std::runtime_error {
 public:
  explicit NoAnswerQueued(const std::string& what) : std::runtime_error(what) {}
};

// Double-quotes text, escaping backslash and double quote.
std::string Quote(const std::string& text);

class ScriptedServices : public Services {
 public:
  // Queue the next input box's answer: OK with text, or Cancel (nullopt).
  void QueueAnswer(std::optional<std::string> text) { answers_.push_back(std::move(text)); }
  // Queue the next file dialog's answer: a chosen path, or Cancel (nullopt).
  void QueueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  // Queue the next question's answer: Yes (true) or No. A question with no answer queued is
  // answered Yes: a file chosen for a save is one the player stands by.
  void QueueReply(bool yes) { replies_.push_back(yes); }
  std::size_t QueuedAnswers() const { return answers_.size(); }
  std::size_t QueuedFiles() const { return files_.size(); }
  std::size_t QueuedReplies() const { return replies_.size(); }

  const std::vector<std::string>& Transcript() const { return transcript_; }
  // Appends a line of the caller's own (the runner's dumps) to the transcript.
  void Note(const std::string& line) { transcript_.push_back(line); }
  void ClearTranscript() { transcript_.clear(); }

  // The picture last presented (the game's own picture bitmap, which lives as long as the game).
  const Bitmap& Picture() const { return picture_ ? *picture_ : empty_; }
  const std::string& LabelText(LabelId which) const;
  bool Closed() const { return closed_; }
  int Presents() const { return presents_; }
  const std::optional<FileDialogOptions>& LastDialog() const { return lastDialog_; }

  void ShowMessage(const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> ExecuteOpen(const FileDialogOptions& options) override;
  std::optional<std::string> ExecuteSave(const FileDialogOptions& options) override;
  // The file system's own answer (platform::FileThere).
  TargetFound FileExists(const std::string& path) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  // The system's atomic write (platform::WriteLinesAtomic), refusing to overwrite for
  // SaveMode::New.
  bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                  SaveMode mode) override;
  void SetLabel(LabelId which, const std::string& text) override;
  void Present(const Bitmap& picture) override;
  void PopupEditMenu(std::int32_t x, std::int32_t y) override;
  void Close() override;
  void FocusWindow() override {}

 private:
  std::optional<std::string> Dialog(const char* kind, const FileDialogOptions& options);

  std::deque<std::optional<std::string>> answers_;
  std::deque<std::optional<std::string>> files_;
  std::deque<bool> replies_;
  std::vector<std::string> transcript_;
  const Bitmap* picture_ = nullptr;
  Bitmap empty_;
  std::string livesText_ = "Lives";
  std::string scoreText_ = "Score:";
  bool closed_ = false;
  int presents_ = 0;
  std::optional<FileDialogOptions> lastDialog_;
};

}  // namespace platform
