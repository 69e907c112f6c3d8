// The launcher's own refusals: a run that would put the user's files or the installation at risk
// stops before it does anything, with a message that says why.
#pragma once

#include <string>

#include "platform/exception.h"

namespace launcher {

class ELaunchError : public platform::Exception {
 public:
  explicit ELaunchError(std::string message) : Exception("ELaunchError", std::move(message)) {}
};

}  // namespace launcher
