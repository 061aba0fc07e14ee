// Services for tests and the scenario runner: queued answers, recorded calls.
#include "platform/ScriptedServices.h"

#include "platform/System.h"
#include "platform/TextFile.h"

namespace platform {

namespace {

// Cuts text to at most limit UTF-8 characters.
std::string LimitCharacters(const std::string& text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      // Byte i starts the first character past the limit, so the cut never splits one: with limit
      // 2, "aéb" (4 bytes) stops at i = 3 and keeps "aé".
      if (characters == limit) return text.substr(0, i);
      ++characters;
    }
  }
  return text;
}

}  // namespace

std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // The backslash is escaped as well as the quote, so an unescaped quote can only be the closing
    // one: a"b becomes "a\"b".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

const std::string& ScriptedServices::LabelText(LabelId which) const {
  return which == LabelId::Lives ? livesText_ : scoreText_;
}

void ScriptedServices::ShowMessage(const std::string& text) {
  transcript_.push_back("message " + Quote(text));
}

std::string ScriptedServices::InputBox(const std::string& caption, const std::string& prompt,
                                       const std::string& defaultText) {
  const std::string head =
      "input " + Quote(caption) + " " + Quote(prompt) + " " + Quote(defaultText);
  // Thrown before anything is recorded or taken from the queue; head tells the script's driver
  // which box had no answer.
  if (answers_.empty()) throw NoAnswerQueued(head + " has no answer queued");
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  // Cancel hands back defaultText uncut, so the caller cannot tell it from OK on the unchanged
  // preset; only the transcript shows the difference.
  if (!answer) {
    transcript_.push_back(head + " -> cancel");
    return defaultText;
  }
  // Cut before it is recorded, so the transcript shows what the game receives, not what was
  // queued.
  std::string typed = LimitCharacters(*answer, kInputLimit);
  transcript_.push_back(head + " -> " + Quote(typed));
  return typed;
}

void ScriptedServices::ShowError(const std::string& text) {
  transcript_.push_back("error " + Quote(text));
}

std::optional<std::string> ScriptedServices::Dialog(const char* kind,
                                                    const FileDialogOptions& options) {
  // Stored before the queue is checked, so LastDialog() has these options even when the call
  // throws.
  lastDialog_ = options;
  const std::string head =
      std::string("dialog ") + kind + " " + Quote(options.title) + " " + Quote(options.fileName);
  if (files_.empty()) throw NoAnswerQueued(head + " has no file queued");
  std::optional<std::string> path = std::move(files_.front());
  files_.pop_front();
  transcript_.push_back(head + " -> " + (path ? Quote(*path) : std::string("cancel")));
  return path;
}

std::optional<std::string> ScriptedServices::ExecuteOpen(const FileDialogOptions& options) {
  return Dialog("open", options);
}

std::optional<std::string> ScriptedServices::ExecuteSave(const FileDialogOptions& options) {
  return Dialog("save", options);
}

TargetFound ScriptedServices::FileExists(const std::string& path) {
  // Looks at the real file system and never answers Unknown, so UnknownTargetQuestion's case does
  // not arise from here.
  return FileThere(path) ? TargetFound::File : TargetFound::Nothing;
}

bool ScriptedServices::AskYesNo(const std::string& title, const std::string& text) {
  bool yes = true;
  // Unlike the input boxes and file dialogs, an empty queue does not throw, and the transcript
  // line looks the same as for a queued Yes.
  if (!replies_.empty()) {
    yes = replies_.front();
    replies_.pop_front();
  }
  transcript_.push_back("question " + Quote(title) + " " + Quote(text) + " -> " +
                        (yes ? "yes" : "no"));
  return yes;
}

bool ScriptedServices::WriteLines(const std::string& path, const std::vector<std::string>& lines,
                                  SaveMode mode) {
  // Writes a real file and adds no transcript line.
  return WriteLinesAtomic(path, lines, {},
                          mode == SaveMode::New ? Overwrite::Refused : Overwrite::Allowed);
}

void ScriptedServices::SetLabel(LabelId which, const std::string& text) {
  (which == LabelId::Lives ? livesText_ : scoreText_) = text;
  transcript_.push_back(std::string("label ") + (which == LabelId::Lives ? "Lives " : "ScoreL ") +
                        Quote(text));
}

void ScriptedServices::Present(const Bitmap& picture) {
  // Only the address is kept: the bitmap must outlive every use of Picture(), which also shows
  // whatever is drawn into it later. PresentChanged, not overridden here, ends up here too and is
  // counted.
  picture_ = &picture;
  ++presents_;
}

void ScriptedServices::PopupEditMenu(std::int32_t x, std::int32_t y) {
  transcript_.push_back("popup " + std::to_string(x) + " " + std::to_string(y));
}

void ScriptedServices::Close() {
  // Only noted: later calls are still answered and recorded.
  closed_ = true;
  transcript_.push_back("close");
}

}  // namespace platform
