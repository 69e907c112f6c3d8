// Process-level host services: the command line, environment, current directory, waiting,
// and the failure report's message boxes.
#include <memory>

#include "platform/ascii_case.h"
#include "platform/command_line.h"
#include "platform/native.h"
#include "platform/path.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

struct EnvironmentReleaser {
  void operator()(wchar_t* block) const { ::FreeEnvironmentStringsW(block); }
};

// Length of "\\server\share\" (or of as much of it as `path` holds).
std::size_t UncRootLength(std::string_view path) {
  std::size_t at = 2;
  for (int part = 0; part < 2; ++part) {
    while (at < path.size() && !IsPathDelimiter(path[at])) ++at;
    if (at == path.size()) return at;
    ++at;
  }
  return at;
}

}  // namespace

// The arguments come from the system's command line, which GetCommandLineW gives whole.
void InitializeHost(int /*argc*/, char** /*argv*/) { windows::RouteStandardStreams(); }

Path CurrentDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return Path(windows::WideToUtf8(buffer));
    }
    buffer.resize(length);  // the size it needs, the terminating zero included
  }
}

// "C:" alone counts as the root of its drive.
std::size_t PathRootLength(std::string_view path) {
  if (path.size() >= 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1])) {
    return UncRootLength(path);
  }
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive) return path.size() > 2 && IsPathDelimiter(path[2]) ? 3 : 2;
  return !path.empty() && IsPathDelimiter(path[0]) ? 1 : 0;
}

// The block holds "name=value" texts one after the other, ended by an empty one. Names that
// begin with "=" (the system's per-drive folders) are never asked for.
std::optional<std::string> EnvironmentVariable(std::string_view name) {
  const std::unique_ptr<wchar_t, EnvironmentReleaser> block(::GetEnvironmentStringsW());
  if (!block) return std::nullopt;
  for (const wchar_t* entry = block.get(); *entry != L'\0';) {
    const std::wstring_view wide_definition(entry);
    const std::string definition = windows::WideToUtf8(wide_definition);
    const std::size_t equals = definition.find('=', 1);
    if (equals != std::string::npos &&
        EqualIgnoringAsciiCase(std::string_view(definition).substr(0, equals), name)) {
      return definition.substr(equals + 1);
    }
    entry += wide_definition.size() + 1;
  }
  return std::nullopt;
}

// Neither TEMP nor TMP is set: the system's own rule goes on from there, to the user's profile
// folder and then the Windows folder, as every other program's temporary files do.
Path FallbackTempFolder() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length > buffer.size()) {
    buffer.resize(length);
    length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  if (length == 0 || length > buffer.size()) return {};
  buffer.resize(length);
  return Path(windows::WideToUtf8(buffer));
}

// Split as the UTF-8 of the wide command line: the rule's delimiters and quotes are ASCII,
// which no other character's UTF-8 holds, so the arguments are those of the wide line.
std::string CommandLineArgument(std::size_t index) {
  const std::vector<std::string> arguments =
      SplitCommandLine(windows::WideToUtf8(::GetCommandLineW()));
  return index < arguments.size() ? arguments[index] : std::string();
}

void SleepMilliseconds(unsigned milliseconds) { ::Sleep(milliseconds); }

TDateTime LocalTimeNow() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return EncodeDate(now.wYear, now.wMonth, now.wDay) +
         EncodeTime(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
}

// A denied access is what a file pending deletion, or an image that has just exited, gives;
// a folder that still lists such a file is not empty yet.
bool LastRefusalMayPass() {
  switch (::GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
      return true;
    default:
      return false;
  }
}

// The copy for a debugger goes out first, its UTF-8 as it stands, so that it is there while the
// box waits. The application has just closed its window: the box must not open behind others.
void ShowErrorText(const std::string& caption, const std::string& text) {
  ::OutputDebugStringA(text.c_str());
  ::MessageBoxW(nullptr, windows::Utf8ToWide(text).c_str(), windows::Utf8ToWide(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace platform
