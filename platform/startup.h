// Program start-up: the platform's initialisation, then the program's body.
#pragma once

#include <functional>

namespace platform {

inline constexpr int kFailureExitCode = 217;

// Runs the platform's initialisation, then `body`; a failure that leaves `body` is shown in
// the failure report and gives kFailureExitCode, a normal end 0.
int RunProgram(int argc, char** argv, const std::function<void()>& body);

}  // namespace platform
