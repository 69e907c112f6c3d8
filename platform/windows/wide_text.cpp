#include "platform/windows/wide_text.h"

#include <cstdint>

#include "platform/utf8_sequence.h"
#include "platform/windows/windows_api.h"

namespace platform::windows {

namespace {

void AppendUtf16(std::wstring& wide, std::uint32_t code_point) {
  if (code_point < 0x10000) {
    wide += static_cast<wchar_t>(code_point);
    return;
  }
  code_point -= 0x10000;
  wide += static_cast<wchar_t>(0xD800 + (code_point >> 10));
  wide += static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
}

int Length(std::size_t size) { return static_cast<int>(size); }

}  // namespace

// Decoded here rather than by the system, whose strict mode rejects a whole text for one
// malformed byte and whose lenient mode gives U+FFFD instead of "?".
std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Sequence sequence = Utf8SequenceAt(utf8, at);
    if (sequence.code_point) {
      AppendUtf16(wide, *sequence.code_point);
    } else {
      wide += L'?';
    }
    at += sequence.length;
  }
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), Length(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), Length(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
  return utf8;
}

std::string WideToSystemCodePage(std::wstring_view wide, bool* lossy) {
  if (lossy != nullptr) *lossy = false;
  if (wide.empty()) return {};
  // A system whose code page is UTF-8 can represent everything, and takes neither the flag
  // nor the question.
  const bool utf8 = ::GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* ask_default = utf8 ? nullptr : &used_default;
  const int size = ::WideCharToMultiByte(CP_ACP, flags, wide.data(), Length(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, wide.data(), Length(wide.size()), text.data(), size, nullptr,
                        ask_default);
  if (lossy != nullptr) *lossy = used_default != FALSE;
  return text;
}

std::wstring SystemCodePageToWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), Length(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), Length(text.size()), wide.data(), size);
  return wide;
}

namespace {

// Folders take no more than this in the usual form, so that a file of 8.3 fits below them.
constexpr std::size_t kUsualFormLimit = MAX_PATH - 12;

bool StartsWith(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

// The long form takes every character as it stands, so the path is first made whole as the
// system makes a path in the usual form: against the current directory, "/" as "\", a doubled
// delimiter once, "." and ".." resolved.
std::wstring WidePath(const Path& path) {
  std::wstring wide = Utf8ToWide(path.Utf8());
  if (wide.size() < kUsualFormLimit || StartsWith(wide, L"\\\\?\\")) return wide;
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace platform::windows
