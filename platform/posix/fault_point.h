// Where a file operation of this backend may be failed by the fault-injection build.
#pragma once

#include <cerrno>

#include "platform/file_faults.h"

namespace platform::posix {

// True when `operation` is to fail here; errno then says why, as the system would.
inline bool FailsHere(FileOperation operation) {
  const std::optional<FileFault> fault = InjectedFault(operation);
  if (!fault) return false;
  errno = *fault == FileFault::kDiskFull ? ENOSPC : EIO;
  return true;
}

}  // namespace platform::posix
