// The player-visible messages of the game's errors, the errno to input/output code mapping, the
// error box's full-stop rule and the application title.
#include "platform/Error.h"

#include <cerrno>
#include <optional>

namespace platform {

namespace {

std::string InOutMessage(int code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    // Codes that InOutCodeFromErrno can give but that have no wording here, such as 112 and 32,
    // are shown by number: "I/O error 112".
    default:
      return "I/O error " + std::to_string(code);
  }
}

// Changes A to Z only, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string WithoutNul(const std::string& text) {
  std::string shown;
  // Enough when text holds no NUL; each one replaced takes more than one byte, and the string then
  // grows by itself.
  shown.reserve(text.size());
  for (const char c : text) {
    if (c == '\0') {
      shown += "\u2400";
    } else {
      shown += c;
    }
  }
  return shown;
}

Error::Error(const std::string& message) : std::runtime_error(WithoutNul(message)) {}

ConvertError::ConvertError(const std::string& text)
    : Error("'" + text + "' is not a valid integer value") {}

InOutError::InOutError(int code) : Error(InOutMessage(code)), code_(code) {}

namespace {

// The code of an errno value that has one of its own; nullopt for the rest.
std::optional<int> MappedInOutCode(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return 2;
    case ENAMETOOLONG:
    case EINVAL:
    case ENOTDIR:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case ENOSPC:
      return 112;
    case ETXTBSY:
    case EBUSY:
      return 32;
    default:
      return std::nullopt;
  }
}

}  // namespace

// An unmapped errno value comes back unchanged and can equal a mapped code: EIO, 5 on Linux, looks
// the same as the 5 for EACCES. InOutErrorFromErrno therefore asks MappedInOutCode itself.
int InOutCodeFromErrno(int errnoValue) { return MappedInOutCode(errnoValue).value_or(errnoValue); }

InOutError InOutErrorFromErrno(int errnoValue) {
  if (const std::optional<int> code = MappedInOutCode(errnoValue)) return InOutError(*code);
  // The message is passed in ready-made, since the one-argument constructor would turn an unmapped
  // 5 into "File access denied".
  return InOutError(errnoValue, "I/O error " + std::to_string(errnoValue));
}

FileOpenError::FileOpenError(const std::string& path, const std::string& reason)
    : Error("Cannot open file \"" + path + "\". " + reason) {}

InvalidBitmapError::InvalidBitmapError() : Error("Bitmap image is not valid") {}

StreamReadError::StreamReadError() : Error("Stream read error") {}

std::string ErrorBoxText(const std::string& message) {
  // The empty test has to come first, as back() on an empty string is undefined.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string ApplicationTitle(const std::string& programPath) {
  const std::size_t slash = programPath.rfind('/');
  std::string title = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
  // Without a dot, find gives npos and the whole name stays; a name that begins with a dot gives
  // an empty title.
  title = title.substr(0, title.find('.'));
  // Starting at 1 leaves the first character as it is and also skips an empty title.
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = LowerAscii(title[i]);
  return title;
}

}  // namespace platform
