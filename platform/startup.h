// Program start-up: the platform's initialisation, then the program's body.
#pragma once

#include <exception>
#include <functional>

namespace platform {

inline constexpr int kFailureExitCode = 217;

// Runs the platform's initialisation, then `body`, whose result is the exit code; a failure
// that leaves `body` is shown in the failure report, in one box however long, and gives
// kFailureExitCode.
int RunProgram(int argc, char** argv, const std::function<int()>& body);

// Shows the failure report for `failure` as RunProgram does, for a body that must know the user
// has seen it before it goes on.
void ShowFailureReport(const std::exception_ptr& failure);

}  // namespace platform
