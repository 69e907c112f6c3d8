// Single-file queries and deletion.
#pragma once

#include <string>

#include "platform/native.h"

namespace platform {

// True exactly when `path` names an existing file that is not a folder.
bool FileIsPresent(const std::string& path, Encoding encoding = Encoding::kSystemCodePage);

// Deletes one file (or link); false when it did not. A file that another program holds for a
// moment is waited for (in_use_retry.h). UTF-8.
bool RemoveFile(const std::string& path_utf8);

}  // namespace platform
