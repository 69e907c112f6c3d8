// Single-file queries and deletion.
#include "platform/files.h"

#include "platform/in_use_retry.h"

namespace platform {

bool FileIsPresent(const std::string& path, Encoding encoding) {
  const std::optional<FileInfo> info = QueryFile(path, encoding);
  return info && (info->attributes & kAttrDirectory) == 0;
}

bool RemoveFile(const std::string& path_utf8) {
  return RetryWhileInUse([&] { return DeleteFileEntry(path_utf8, Encoding::kUtf8); });
}

}  // namespace platform
