// Both directions pass through UTF-16, as the system converts between its code pages.
#include "platform/native.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

// A program of the code page takes paths of no more than MAX_PATH characters.
bool CodePageProgramsCanName(const Path& path) {
  return CodePageText(path) && windows::Utf8ToWide(path.Utf8()).size() < MAX_PATH;
}

std::wstring WithoutLongFormPrefix(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

}  // namespace

Path PathFromCodePage(std::string_view text) {
  return Path(windows::WideToUtf8(windows::SystemCodePageToWide(text)));
}

std::optional<std::string> CodePageText(const Path& path) {
  bool lossy = false;
  std::string text = windows::WideToSystemCodePage(windows::Utf8ToWide(path.Utf8()), &lossy);
  if (lossy) return std::nullopt;
  return text;
}

std::optional<Path> PathForCodePagePrograms(const Path& path) {
  if (CodePageProgramsCanName(path)) return path;
  const std::wstring wide = windows::WidePath(path);
  const DWORD size = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring short_form(size, L'\0');
  const DWORD length = ::GetShortPathNameW(wide.c_str(), short_form.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  short_form.resize(length);
  const Path short_path(windows::WideToUtf8(WithoutLongFormPrefix(short_form)));
  if (!CodePageProgramsCanName(short_path)) return std::nullopt;
  return short_path;
}

}  // namespace platform
