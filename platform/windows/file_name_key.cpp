#include <string>

#include "platform/native.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

// The invariant upper-case mapping is the table the file system and CompareStringOrdinal use
// to match names without regard to case.
std::string FileNameKey(std::string_view name) {
  std::wstring wide = windows::Utf8ToWide(name);
  while (!wide.empty() && (wide.back() == L'.' || wide.back() == L' ')) wide.pop_back();
  if (wide.empty()) return {};
  std::wstring upper(wide.size(), L'\0');
  const int length = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                                     static_cast<int>(wide.size()), upper.data(),
                                     static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) return windows::WideToUtf8(wide);
  upper.resize(static_cast<std::size_t>(length));
  return windows::WideToUtf8(upper);
}

}  // namespace platform
