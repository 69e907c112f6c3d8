// The build's refusals of what a packager gives it: each message names the input and says why.
#pragma once

#include <string>

#include "platform/exception.h"

namespace packaging {

class EPackagingError : public platform::Exception {
 public:
  explicit EPackagingError(std::string message)
      : Exception("EPackagingError", std::move(message)) {}
};

}  // namespace packaging
