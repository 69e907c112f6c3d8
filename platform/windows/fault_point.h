// Where a file operation of this backend may be failed by the fault-injection build.
#pragma once

#include "platform/file_faults.h"
#include "platform/windows/windows_api.h"

namespace platform::windows {

// True when `operation` is to fail here; GetLastError then says why, as the system would.
inline bool FailsHere(FileOperation operation) {
  const std::optional<FileFault> fault = InjectedFault(operation);
  if (!fault) return false;
  ::SetLastError(*fault == FileFault::kDiskFull ? ERROR_DISK_FULL : ERROR_IO_DEVICE);
  return true;
}

}  // namespace platform::windows
