// platform::Services in a web page. The page's script (page.js) draws the boxes and dialogs
// and hands back the answers; the EM_ASYNC_JS functions suspend the game until it has.
#include "web/WebServices.h"

#include <emscripten.h>
#include <sys/stat.h>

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

EM_JS(void, tovalen_present, (const std::uint32_t* pixels, int width, int height), {
  const first = pixels >> 2;
  Module.page.present(HEAPU32.subarray(first, first + width * height), width, height);
});

EM_JS(void, tovalen_popup, (int x, int y), { Module.page.popup(x, y); });

EM_JS(void, tovalen_close, (), { Module.page.close(); });

EM_JS(void, tovalen_focus, (), { Module.page.focus(); });
// clang-format on

namespace web {

WebServices::WebServices() : title_(platform::ApplicationTitle("Tovalen")) {}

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
    const std::string question = BaseName(written) + " already exists.\nDo you want to replace it?";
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
  tovalen_present(picture.Pixels().data(), picture.Width(), picture.Height());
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
