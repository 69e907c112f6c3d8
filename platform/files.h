// Single-file queries and deletion.
#pragma once

#include "platform/path.h"

namespace platform {

// True exactly when `path` names an existing file that is not a folder.
bool FileIsPresent(const Path& path);

// Deletes one file (or link); false when it did not. A file that another program holds for a
// moment is waited for (in_use_retry.h).
bool RemoveFile(const Path& path);

}  // namespace platform
