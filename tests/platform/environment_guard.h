// Sets environment variables for one test and puts back what was there before.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Only reading and writing one variable differs between the systems.
#ifdef _WIN32
#include "tests/platform/windows/environment_variable.h"
#else
#include "tests/platform/posix/environment_variable.h"
#endif

namespace platform::testing {

class EnvironmentGuard {
 public:
  EnvironmentGuard() = default;
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
  // In reverse, so that a variable set twice ends as it was before the first time.
  ~EnvironmentGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      environment_variable::Write(it->first, it->second);
    }
  }

  // Nothing unsets the variable.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    saved_.emplace_back(name, environment_variable::Read(name));
    environment_variable::Write(name, value);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace platform::testing
