// Single-file queries and deletion.
#include "platform/files.h"

#include "platform/in_use_retry.h"
#include "platform/native.h"

namespace platform {

bool FileIsPresent(const Path& path) {
  const std::optional<FileInfo> info = QueryFile(path);
  // Absent paths and folders both give false.
  return info && (info->attributes & kAttrDirectory) == 0;
}

bool RemoveFile(const Path& path) {
  // RetryWhileInUse gives false once the last attempt is still refused.
  return RetryWhileInUse([&] { return DeleteFileEntry(path); });
}

}  // namespace platform
