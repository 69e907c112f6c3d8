// One variable of the process's environment block, for EnvironmentGuard.
#pragma once

#include <optional>
#include <string>

#include "platform/windows/windows_api.h"

namespace platform::testing::environment_variable {

inline std::optional<std::string> Read(const std::string& name) {
  const DWORD size = ::GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::string value(size, '\0');
  value.resize(::GetEnvironmentVariableA(name.c_str(), value.data(), size));
  return value;
}

// Nothing unsets the variable.
inline void Write(const std::string& name, const std::optional<std::string>& value) {
  ::SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
}

}  // namespace platform::testing::environment_variable
