// The operating system's part of the platform on Windows: wide-character calls with the UTF-8
// paths converted, saves moved into place with MoveFileExW, and the system's own error codes
// and texts.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "platform/System.h"
#include "platform/Utf16.h"
#include "platform/WholeFile.h"

namespace platform {

namespace {

constexpr DWORD kChunkSize = 65536;

// A UTF-8 path as the wide-character calls take it; nullopt when it is not well-formed UTF-8,
// so that no file is named other than it was given.
std::optional<std::wstring> Wide(std::string_view text) {
  if (!IsUtf8(text)) return {};
  const std::u16string wide = Utf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// The most UTF-16 units one part of a path may have on every Windows file system.
constexpr std::size_t kLongestName = 255;

// 0 when every part of path fits a Windows file system, else ERROR_FILENAME_EXCED_RANGE, which
// Windows' own calls do not all give for it (Wine's say the file is not found).
int NameTooLong(const std::wstring& path) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find_first_of(L"\\/", start);
    const std::size_t length = (end == std::wstring::npos ? path.size() : end) - start;
    if (length > kLongestName) return ERROR_FILENAME_EXCED_RANGE;
    if (end == std::wstring::npos) return 0;
    start = end + 1;
  }
}

std::string Utf8(std::wstring_view text) {
  return platform::Utf8(std::u16string(text.begin(), text.end()));
}

// An open file handle that closes itself when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (Valid()) ::CloseHandle(handle_);
  }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Closes now; returns 0 or the error code of the failure.
  DWORD Close() {
    const BOOL closed = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed ? 0 : ::GetLastError();
  }

 private:
  HANDLE handle_;
};

// The temporary file of one atomic write: removed when it goes out of scope unless released.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::DeleteFileW(name_.c_str());
  }
  void Set(std::wstring name) { name_ = std::move(name); }
  const std::wstring& Name() const { return name_; }
  void Release() { name_.clear(); }

 private:
  std::wstring name_;
};

int Injected(const WriteFaultHook& fault, WriteStep step) { return fault ? fault(step, 0) : 0; }

int WriteAll(HANDLE file, std::string_view data, const WriteFaultHook& fault) {
  std::size_t done = 0;
  std::size_t writeIndex = 0;
  while (done < data.size()) {
    if (fault) {
      if (const int injected = fault(WriteStep::Write, writeIndex)) return injected;
    }
    ++writeIndex;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(kChunkSize, data.size() - done));
    DWORD written = 0;
    if (!::WriteFile(file, data.data() + done, size, &written, nullptr)) {
      return static_cast<int>(::GetLastError());
    }
    done += written;
  }
  return 0;
}

// How much of the file's name the temporary file's name repeats: with its dot and its sixteen
// hexadecimal digits well within the 255 characters a name may have, so that every name the
// system takes can be saved.
constexpr std::size_t kTemporaryStem = 200;

// The first kTemporaryStem UTF-16 units of name, cut before a whole character.
std::wstring TemporaryStem(const std::wstring& name) {
  std::size_t size = std::min(name.size(), kTemporaryStem);
  if (size > 0 && size < name.size() && name[size] >= 0xDC00 && name[size] <= 0xDFFF) --size;
  return name.substr(0, size);
}

// Creates a new, empty temporary file beside target (whose folder part ends at folderEnd) and
// records it in temporary. Returns the open handle, or an invalid one with the error code set.
HANDLE CreateTemporary(const std::wstring& target, std::size_t folderEnd,
                       TemporaryFile& temporary) {
  static unsigned counter = 0;
  const std::wstring folder = target.substr(0, folderEnd);
  const std::wstring name = TemporaryStem(target.substr(folderEnd));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned long long tag =
        (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^
        (::GetTickCount64() << 8) ^ ++counter;
    std::array<wchar_t, 17> hex{};
    for (std::size_t i = 0; i < 16; ++i) hex[i] = L"0123456789abcdef"[(tag >> (60 - 4 * i)) & 15];
    std::wstring candidate = folder + L"." + name + L"." + hex.data();
    const HANDLE file = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      temporary.Set(std::move(candidate));
      return file;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

int ReadFileChunks(const std::string& path,
                   const std::function<bool(std::span<const std::uint8_t>)>& consume,
                   FileKinds kinds) {
  const std::optional<std::wstring> name = Wide(path);
  if (!name) return ERROR_INVALID_NAME;
  if (const int tooLong = NameTooLong(*name)) return tooLong;
  // A folder cannot be opened this way: it fails with access denied.
  const Handle file(::CreateFileW(name->c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return static_cast<int>(::GetLastError());
  // Opening waits for nothing, but reading a pipe waits for its writer and reading a device
  // (CON, a serial port) for its input: only a disk file is read as a regular file.
  const bool disk = ::GetFileType(file.Get()) == FILE_TYPE_DISK;
  if (kinds == FileKinds::RegularOnly && !disk) return kNotRegularFile;
  // A disk file's size is known, so a short read that stops exactly there has reached its end
  // without a further read to tell.
  LARGE_INTEGER size{};
  const bool sized = disk && ::GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0;
  std::uint64_t total = 0;
  std::array<std::uint8_t, kChunkSize> buffer;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), buffer.data(), kChunkSize, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      return error == ERROR_BROKEN_PIPE ? 0 : static_cast<int>(error);
    }
    if (got == 0) return 0;
    if (!consume(std::span<const std::uint8_t>(buffer.data(), got))) return 0;
    total += got;
    if (sized && total == static_cast<std::uint64_t>(size.QuadPart) && got < kChunkSize) return 0;
  }
}

bool IsSpecialFile(const std::string& path) {
  const std::optional<std::wstring> name = Wide(path);
  if (!name) return false;
  // Opened for no access at all, which neither reads nor waits; folders open only this way.
  const Handle file(::CreateFileW(name->c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  return ::GetFileType(file.Get()) != FILE_TYPE_DISK ||
         !::GetFileInformationByHandle(file.Get(), &information) ||
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int WriteFileAtomic(const std::string& path, std::string_view content, const WriteFaultHook& fault,
                    Overwrite overwrite) {
  const std::optional<std::wstring> target = Wide(path);
  if (!target || target->empty()) return ERROR_INVALID_NAME;
  if (const int tooLong = NameTooLong(*target)) return tooLong;
  const std::size_t separator = target->find_last_of(L"\\/:");
  const std::size_t folderEnd = separator == std::wstring::npos ? 0 : separator + 1;

  // Windows refuses to replace a read-only file (access denied). Asked first, so that a
  // refused save leaves no temporary file behind, and so that Wine, which would replace it,
  // refuses it too.
  const DWORD attributes = ::GetFileAttributesW(target->c_str());
  // A save that may not overwrite finds any file there at its move instead.
  if (overwrite == Overwrite::Allowed && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return ERROR_ACCESS_DENIED;
  }

  if (const int injected = Injected(fault, WriteStep::Create)) return injected;
  TemporaryFile temporary;
  Handle file(CreateTemporary(*target, folderEnd, temporary));
  if (!file.Valid()) return static_cast<int>(::GetLastError());

  if (const int failed = WriteAll(file.Get(), content, fault)) return failed;

  if (const int injected = Injected(fault, WriteStep::Flush)) return injected;
  if (!::FlushFileBuffers(file.Get())) return static_cast<int>(::GetLastError());
  if (const DWORD failed = file.Close()) return static_cast<int>(failed);

  if (const int injected = Injected(fault, WriteStep::Rename)) return injected;
  // Without MOVEFILE_REPLACE_EXISTING the move takes the name only while it is free.
  const DWORD replacing = overwrite == Overwrite::Allowed ? MOVEFILE_REPLACE_EXISTING : 0;
  if (!::MoveFileExW(temporary.Name().c_str(), target->c_str(),
                     replacing | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    if (overwrite == Overwrite::Refused &&
        (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      // A folder there is refused as a move over it is refused.
      const DWORD there = ::GetFileAttributesW(target->c_str());
      const bool folder = there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY);
      return folder ? ERROR_ACCESS_DENIED : kFileTaken;
    }
    return static_cast<int>(error);
  }
  temporary.Release();
  return 0;
}

bool FileThere(const std::string& path) {
  const std::optional<std::wstring> name = Wide(path);
  if (!name) return false;
  const DWORD attributes = ::GetFileAttributesW(name->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Windows' codes are the ones the player's messages are written for: they pass unchanged, but
// for kNotRegularFile, refused as a folder is with access denied, and a name that Windows
// finds malformed or too long, which is the player's "Invalid filename" as on Linux.
InOutError InOutErrorFromSystem(int code) {
  switch (code) {
    case kNotRegularFile:
      return InOutError(ERROR_ACCESS_DENIED);
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return InOutError(ERROR_PATH_NOT_FOUND);
    default:
      return InOutError(code);
  }
}

std::string SystemErrorReason(int code) {
  if (code == kNotRegularFile) return kNotRegularFileReason;
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? Utf8(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) ::LocalFree(text);
  // The system's texts end with a line break.
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason.empty() ? "System error " + std::to_string(code) : reason;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string SystemPath(const std::string& path) {
  std::string system = path;
  std::replace(system.begin(), system.end(), '/', '\\');
  return system;
}

std::string CurrentFolder() {
  const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return {};
  std::wstring folder(length, L'\0');
  const DWORD written = ::GetCurrentDirectoryW(length, folder.data());
  if (written == 0 || written >= length) return {};
  folder.resize(written);
  return Utf8(folder);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace platform
