// The one error type of the game: a failing platform operation throws it, carrying the exact
// message the player sees; the handler dispatcher catches it and shows the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The message is kept whole: a NUL in it (a level line may hold one) is shown as U+2400 "␀",
// since what() is read up to its first NUL on the way to every box.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message);
};

// text with every NUL written as U+2400 "␀", every other byte as it is.
std::string WithoutNul(const std::string& text);

// Text that is not an integer: "'TEXT' is not a valid integer value".
class ConvertError : public Error {
 public:
  explicit ConvertError(const std::string& text);
};

// A file that cannot be created, written, opened or read, by input/output error code:
// 2 "File not found", 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// any other code "I/O error N".
class InOutError : public Error {
 public:
  explicit InOutError(int code);
  InOutError(int code, const std::string& message) : Error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The input/output code for this platform's errno value: no such file 2; a bad path or a name
// too long 3; too many open files 4; permission denied, read-only file system or a folder in
// place of a file 5; no space left 112; file busy 32; anything else the errno value itself.
int InOutCodeFromErrno(int errnoValue);

// The input/output error the player sees for an errno value: the message of its mapped code,
// or "I/O error N" with the system's own number when it has none, also where that number
// happens to equal one of the mapped codes (EIO is 5 but is no access problem).
InOutError InOutErrorFromErrno(int errnoValue);

// A tile file that cannot be opened: Cannot open file "PATH". REASON
class FileOpenError : public Error {
 public:
  FileOpenError(const std::string& path, const std::string& reason);
};

// A file that is not a valid bitmap: "Bitmap image is not valid".
class InvalidBitmapError : public Error {
 public:
  InvalidBitmapError();
};

// A bitmap file cut short: "Stream read error".
class StreamReadError : public Error {
 public:
  StreamReadError();
};

// The text of the error box for a message: a full stop is added when the message's last
// character comes after "." in character-code order (letters and digits do; ".", "!", ")"
// and a space do not). Bytes are compared unsigned, so any non-ASCII last byte gets one.
std::string ErrorBoxText(const std::string& message);

// The application's title: the program file's base name cut at its first dot, every character
// after the first in lower case ("TOVALEN.EXE" and "Tovalen" both give "Tovalen").
std::string ApplicationTitle(const std::string& programPath);

}  // namespace platform
