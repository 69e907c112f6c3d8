// One variable of the process's environment, for EnvironmentGuard.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::testing::environment_variable {

inline std::optional<std::string> Read(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Nothing unsets the variable.
inline void Write(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace platform::testing::environment_variable
