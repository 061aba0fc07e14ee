// platform::Services in a web page. The page's modules draw the boxes and dialogs and hand back
// the answers; the imports of web/library.js that wait suspend the game until they have.
#include "web/WebServices.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Error.h"
#include "platform/FileName.h"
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

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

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
  errorShown_ = true;
  tovalen_message(title_.c_str(), text.c_str(), 1);
}

std::optional<std::string> WebServices::ExecuteOpen(const platform::FileDialogOptions& options) {
  const Answer path = Take(tovalen_open(options.title.c_str(), options.filter.c_str()));
  if (!path) return std::nullopt;
  return Text(path);
}

std::optional<std::string> WebServices::ExecuteSave(const platform::FileDialogOptions& options) {
  std::string preset = options.fileName.empty() ? lastSaved_ : options.fileName;
  for (;;) {
    const Answer typed =
        Take(tovalen_save(options.title.c_str(), preset.c_str(), options.filter.c_str()));
    if (!typed) return std::nullopt;
    const std::string chosen = Text(typed);
    // A name that could reach outside the saved levels is refused before anything is written.
    if (!platform::IsPlainFileName(chosen)) throw platform::InOutError(3);
    const std::string written = options.target ? options.target(chosen) : chosen;
    const std::string question = platform::ReplaceQuestion(written);
    // The storage is asked afresh, as another tab may have saved under the name since; when it
    // cannot tell, the question is asked, so nothing is replaced unasked.
    if (tovalen_stored(written.c_str()) == 0 ||
        tovalen_confirm(options.title.c_str(), question.c_str()) != 0) {
      lastSaved_ = chosen;
      pendingSave_ = std::string(kSavedFolder) + "/" + written;
      errorShown_ = false;
      return std::string(kSavedFolder) + "/" + chosen;
    }
    preset = chosen;
  }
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

void WebServices::BeforeEvent() {
  pendingSave_.reset();
  errorShown_ = false;
}

void WebServices::AfterEvent() {
  if (!pendingSave_) return;
  const std::string path = *pendingSave_;
  pendingSave_.reset();
  if (errorShown_ || !Exists(path)) return;
  if (const int failure = tovalen_store(path.c_str())) {
    ShowError(platform::ErrorBoxText(platform::InOutErrorFromErrno(StoreErrno(failure)).what()));
  }
}

}  // namespace web
