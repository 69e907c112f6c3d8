// Scanners, indexers, sync clients and backup tools open files for a moment, and an image that
// has just exited stays mapped for a moment: meanwhile the system refuses to open, replace or
// delete such a file. What they refuse is tried again for a few seconds before it counts.
#pragma once

#include <functional>

#include "platform/native.h"

namespace platform {

// Calls `attempt` until it succeeds, or fails for a reason that does not pass by itself
// (LastRefusalMayPass), or about five seconds of growing pauses have gone by. Gives the last
// attempt's result.
bool RetryWhileInUse(const std::function<bool()>& attempt);

// NativeFile::Open, tried again while the file is held as RetryWhileInUse tries; not open when
// the last attempt was refused.
NativeFile OpenWhileInUse(const Path& path, FileAccess access, FileShare share);

}  // namespace platform
