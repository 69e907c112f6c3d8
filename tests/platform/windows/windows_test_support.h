// What the Windows-only tests share: the programs built beside them and wine.
#pragma once

#include <string>

#include "platform/windows/windows_api.h"

namespace platform::testing {

// `name` in the folder of the running test program; system code page.
inline std::string ProgramBeside(const std::string& name) {
  std::string path(MAX_PATH, '\0');
  const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), MAX_PATH);
  path.resize(length);
  return path.substr(0, path.find_last_of("\\/") + 1) + name;
}

// Wine runs Windows programs on a POSIX file system, where some Windows notions exist only
// in part.
inline bool RunsUnderWine() {
  return ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace platform::testing
