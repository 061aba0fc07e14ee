// platform::Services in a web page. The page's script (page.js) draws the boxes and dialogs
// and hands back the answers; the EM_ASYNC_JS functions suspend the game until it has.
#include "web/WebServices.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Error.h"
#include "platform/FileName.h"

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

// The page side of each service, in JavaScript (kept as written, not formatted as C++).
// clang-format off
EM_ASYNC_JS(void, tovalen_message, (const char* title, const char* text, int error),
            { await Module.page.message(UTF8ToString(title), UTF8ToString(text), error !== 0); });

EM_ASYNC_JS(char*, tovalen_input,
            (const char* caption, const char* prompt, const char* defaultText), {
              const text = await Module.page.input(UTF8ToString(caption), UTF8ToString(prompt),
                                                   UTF8ToString(defaultText));
              const size = lengthBytesUTF8(text);
              const copy = _malloc(size + 5);
              HEAPU32[copy >> 2] = size;
              stringToUTF8(text, copy + 4, size + 1);
              return copy;
            });

EM_ASYNC_JS(char*, tovalen_open, (const char* title, const char* filter), {
  const path = await Module.page.open(UTF8ToString(title), UTF8ToString(filter));
  if (path === null) return 0;
  const size = lengthBytesUTF8(path);
  const copy = _malloc(size + 5);
  HEAPU32[copy >> 2] = size;
  stringToUTF8(path, copy + 4, size + 1);
  return copy;
});

EM_ASYNC_JS(char*, tovalen_save, (const char* title, const char* preset, const char* filter), {
  const name =
      await Module.page.save(UTF8ToString(title), UTF8ToString(preset), UTF8ToString(filter));
  if (name === null) return 0;
  const size = lengthBytesUTF8(name);
  const copy = _malloc(size + 5);
  HEAPU32[copy >> 2] = size;
  stringToUTF8(name, copy + 4, size + 1);
  return copy;
});

EM_ASYNC_JS(int, tovalen_stored, (const char* name),
            { return await Module.page.stored(UTF8ToString(name)); });

EM_ASYNC_JS(int, tovalen_confirm, (const char* title, const char* text), {
  return (await Module.page.confirm(UTF8ToString(title), UTF8ToString(text))) ? 1 : 0;
});

EM_ASYNC_JS(int, tovalen_store, (const char* path),
            { return await Module.page.store(UTF8ToString(path)); });

EM_JS(void, tovalen_label, (int lives, const char* text),
      { Module.page.label(lives !== 0 ? "Lives" : "ScoreL", UTF8ToString(text)); });

EM_JS(void, tovalen_present, (const std::uint8_t* rgba, int width, int height, int left, int top, int right, int bottom), {
  Module.page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                      left, top, right - left, bottom - top);
});

EM_JS(void, tovalen_popup, (int x, int y), { Module.page.popup(x, y); });

EM_JS(void, tovalen_close, (), { Module.page.close(); });

EM_JS(void, tovalen_focus, (), { Module.page.focus(); });
// clang-format on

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
