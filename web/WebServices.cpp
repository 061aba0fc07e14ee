// platform::Services in a web page. The page's script (page.js) draws the boxes and dialogs
// and hands back the answers; the EM_ASYNC_JS functions suspend the game until it has.
#include "web/WebServices.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/Error.h"

namespace {

// The page's answer as a string the caller frees; null when cancelled.
using Answer = std::unique_ptr<char, decltype(&std::free)>;

Answer Take(char* text) { return Answer(text, &std::free); }

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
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
              const size = lengthBytesUTF8(text) + 1;
              const copy = _malloc(size);
              stringToUTF8(text, copy, size);
              return copy;
            });

EM_ASYNC_JS(char*, tovalen_open, (const char* title, const char* filter), {
  const path = await Module.page.open(UTF8ToString(title), UTF8ToString(filter));
  if (path === null) return 0;
  const size = lengthBytesUTF8(path) + 1;
  const copy = _malloc(size);
  stringToUTF8(path, copy, size);
  return copy;
});

EM_ASYNC_JS(char*, tovalen_save, (const char* title, const char* preset, const char* filter), {
  const path =
      await Module.page.save(UTF8ToString(title), UTF8ToString(preset), UTF8ToString(filter));
  if (path === null) return 0;
  const size = lengthBytesUTF8(path) + 1;
  const copy = _malloc(size);
  stringToUTF8(path, copy, size);
  return copy;
});

EM_ASYNC_JS(int, tovalen_confirm, (const char* title, const char* text), {
  return (await Module.page.confirm(UTF8ToString(title), UTF8ToString(text))) ? 1 : 0;
});

EM_ASYNC_JS(void, tovalen_saved, (const char* path),
            { await Module.page.saved(UTF8ToString(path)); });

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
  return text ? std::string(text.get()) : defaultText;
}

void WebServices::ShowError(const std::string& text) {
  errorShown_ = true;
  tovalen_message(title_.c_str(), text.c_str(), 1);
}

std::optional<std::string> WebServices::ExecuteOpen(const platform::FileDialogOptions& options) {
  const Answer path = Take(tovalen_open(options.title.c_str(), options.filter.c_str()));
  if (!path) return std::nullopt;
  return std::string(path.get());
}

std::optional<std::string> WebServices::ExecuteSave(const platform::FileDialogOptions& options) {
  std::string preset = options.fileName.empty() ? lastSaved_ : options.fileName;
  for (;;) {
    const Answer path =
        Take(tovalen_save(options.title.c_str(), preset.c_str(), options.filter.c_str()));
    if (!path) return std::nullopt;
    const std::string chosen(path.get());
    const std::string written = options.target ? options.target(chosen) : chosen;
    const std::string question = platform::ReplaceQuestion(BaseName(written));
    if (!Exists(written) || tovalen_confirm(options.title.c_str(), question.c_str()) != 0) {
      lastSaved_ = BaseName(chosen);
      pendingSave_ = written;
      errorShown_ = false;
      return chosen;
    }
    preset = BaseName(chosen);
  }
}

void WebServices::SetLabel(platform::LabelId which, const std::string& text) {
  tovalen_label(which == platform::LabelId::Lives ? 1 : 0, text.c_str());
}

void WebServices::Present(const platform::Bitmap& picture) {
  // The canvas wants R, G, B, A bytes; only the rectangle that changed since the last picture is
  // converted into the kept copy and drawn again, which is what makes a turn cheap on the page.
  const std::int32_t width = picture.Width();
  const std::int32_t height = picture.Height();
  const std::vector<platform::Pixel>& pixels = picture.Pixels();
  const bool resized = width != shownWidth_ || height != shownHeight_;
  if (resized) {
    shown_.assign(pixels.size(), 0);
    shownWidth_ = width;
    shownHeight_ = height;
  }
  std::int32_t left = width, top = height, right = 0, bottom = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::int32_t x = 0; x < width; ++x) {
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
  if (!errorShown_ && Exists(path)) tovalen_saved(path.c_str());
}

}  // namespace web
