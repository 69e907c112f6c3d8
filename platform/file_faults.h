// Each of the platform's file operations asks here first whether to fail. A test build of the
// launcher fails the Nth of them as a failing disk would, or ends the process there as a kill
// would, to show that no such moment costs the user a file; every other build fails none.
#pragma once

#include <optional>

namespace platform {

enum class FileOperation {
  kOpen,
  kRead,
  kWrite,
  kFlush,
  kClose,
  kReplace,  // a rename too
  kDelete,
  kCreateFolder,
  kRemoveFolder,
  kSetTime,
};

enum class FileFault { kIoError, kDiskFull };

// The fault `operation` is to fail with; nothing when it is to go ahead. Safe on any thread.
std::optional<FileFault> InjectedFault(FileOperation operation);

}  // namespace platform
