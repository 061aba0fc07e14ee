// platform::Services in a web page. The page's modules draw the boxes and dialogs and hand back
// the answers; the imports of web/library.js that wait suspend the game until they have.
#include "web/WebServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Error.h"
#include "platform/FileFilter.h"
#include "platform/FileName.h"
#include "platform/System.h"
#include "platform/TextFile.h"
#include "web/Library.h"

namespace {

// The page's answer, which the caller frees; null when cancelled. It holds the text's length in
// UTF-8 bytes (four bytes) and then the text, so that a NUL typed in the text stays part of it.
using Answer = std::unique_ptr<char, decltype(&std::free)>;

Answer Take(char* text) { return Answer(text, &std::free); }

std::string Text(const Answer& answer) {
  std::uint32_t size = 0;
  std::memcpy(&size, answer.get(), sizeof size);
  return std::string(answer.get() + sizeof size, size);
}

// The file name patterns of a dialog's filter as the page takes them: every pair's, joined by
// ";". The page lists only the files they let through.
std::string PagePatterns(const platform::FileDialogOptions& options) {
  return platform::JoinPatterns(platform::AllPatterns(platform::ParseFilter(options.filter)), ";");
}

// The record's name of a file in kSavedFolder.
std::string RecordName(const std::string& path) { return platform::FileNameOf(path); }

// What the page's store reports when another writer took the name, or changed the record
// asked about, since the storage was asked: nothing was written.
constexpr int kStoreTaken = 4;

// The errno value of a failure the page's store reports: a full storage is a full disk, a
// storage that refuses the page is a denied access, anything else (an abandoned transaction, a
// closed storage, no answer in time) a failed write.
int StoreErrno(int failure) {
  switch (failure) {
    case 1:
      return ENOSPC;
    case 2:
      return EACCES;
    default:
      return EIO;
  }
}

}  // namespace

namespace web {

WebServices::WebServices() : title_(platform::ApplicationTitle(kProgramName)) {}

void WebServices::ShowMessage(const std::string& text) {
  tovalen_message(title_.c_str(), text.c_str(), 0);
}

std::string WebServices::InputBox(const std::string& caption, const std::string& prompt,
                                  const std::string& defaultText) {
  const Answer text = Take(tovalen_input(caption.c_str(), prompt.c_str(), defaultText.c_str()));
  return text ? Text(text) : defaultText;
}

void WebServices::ShowError(const std::string& text) {
  tovalen_message(title_.c_str(), text.c_str(), 1);
}

std::optional<std::string> WebServices::ExecuteOpen(const platform::FileDialogOptions& options) {
  const Answer path = Take(tovalen_open(options.title.c_str(), PagePatterns(options).c_str()));
  if (!path) return std::nullopt;
  return Text(path);
}

std::optional<std::string> WebServices::ExecuteSave(const platform::FileDialogOptions& options) {
  // The page's field shows a name alone: a preset that is a saved level's path (the name
  // chosen before, shown again after a No) gives its name.
  const std::string preset =
      platform::FileNameOf(options.fileName.empty() ? lastSaved_ : options.fileName);
  const Answer typed =
      Take(tovalen_save(options.title.c_str(), preset.c_str(), PagePatterns(options).c_str()));
  if (!typed) return std::nullopt;
  const std::string chosen = Text(typed);
  // A name that could reach outside the saved levels is refused before anything is written.
  if (!platform::IsPlainFileName(chosen)) throw platform::InOutError(3);
  lastSaved_ = chosen;
  return std::string(kSavedFolder) + "/" + chosen;
}

platform::TargetFound WebServices::FileExists(const std::string& path) {
  switch (tovalen_stored(RecordName(path).c_str())) {
    case 0:
      return platform::TargetFound::Nothing;
    case 1:
      return platform::TargetFound::File;
    default:
      return platform::TargetFound::Unknown;
  }
}

bool WebServices::AskYesNo(const std::string& title, const std::string& text) {
  return tovalen_confirm(title.c_str(), text.c_str()) != 0;
}

bool WebServices::WriteLines(const std::string& path, const std::vector<std::string>& lines,
                             platform::SaveMode mode) {
  // The file is written where the page reads it from, then kept by the page.
  platform::WriteLinesAtomic(path, lines);
  const int failure = tovalen_store(path.c_str(), mode == platform::SaveMode::Replace ? 1 : 0);
  if (failure == kStoreTaken) return false;
  if (failure != 0) throw platform::InOutErrorFromErrno(StoreErrno(failure));
  return true;
}

void WebServices::SetLabel(platform::LabelId which, const std::string& text) {
  tovalen_label(which == platform::LabelId::Lives ? 1 : 0, text.c_str());
}

void WebServices::Present(const platform::Bitmap& picture) {
  PresentChanged(picture, {0, 0, picture.Width(), picture.Height()});
}

void WebServices::PresentChanged(const platform::Bitmap& picture,
                                 const platform::PixelRect& changed) {
  // The canvas wants R, G, B, A bytes; only the rectangle that changed since the last picture is
  // converted into the kept copy and drawn again, which is what makes a turn cheap on the page.
  // Only the part the game says may have changed is looked at (all of it after a resize): a
  // turn changes a few cells, and looking at all 512,000 pixels cost the page more than the
  // whole turn's rules.
  const std::int32_t width = picture.Width();
  const std::int32_t height = picture.Height();
  const std::vector<platform::Pixel>& pixels = picture.Pixels();
  const bool resized = width != shownWidth_ || height != shownHeight_;
  if (resized) {
    shown_.assign(pixels.size(), 0);
    shownWidth_ = width;
    shownHeight_ = height;
  }
  const std::int32_t fromX = resized ? 0 : std::clamp(changed.left, 0, width);
  const std::int32_t toX = resized ? width : std::clamp(changed.right, 0, width);
  const std::int32_t fromY = resized ? 0 : std::clamp(changed.top, 0, height);
  const std::int32_t toY = resized ? height : std::clamp(changed.bottom, 0, height);
  std::int32_t left = width, top = height, right = 0, bottom = 0;
  for (std::int32_t y = fromY; y < toY; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::int32_t x = fromX; x < toX; ++x) {
      const platform::Pixel pixel = pixels[row + static_cast<std::size_t>(x)];
      const std::uint32_t rgba =
          0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
      std::uint32_t& kept = shown_[row + static_cast<std::size_t>(x)];
      if (kept == rgba && !resized) continue;
      kept = rgba;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  if (right <= left) return;
  tovalen_present(reinterpret_cast<const std::uint8_t*>(shown_.data()), width, height, left, top,
                  right, bottom);
}

void WebServices::PopupEditMenu(std::int32_t x, std::int32_t y) { tovalen_popup(x, y); }

void WebServices::Close() { tovalen_close(); }

void WebServices::FocusWindow() { tovalen_focus(); }

}  // namespace web
