// The system matches names without regard to case itself, so a tree has nothing to learn of its
// folders: FolderNames holds nothing, and its operations are the system's own.
#include "platform/folder_names.h"

namespace platform {

class FolderNames::Knowledge {};

FolderNames::FolderNames() = default;
FolderNames::~FolderNames() = default;

NativeFile FolderNames::MakeFile(const Path& path) {
  return NativeFile::Open(path, FileAccess::kCreate, FileShare::kExclusive);
}

bool FolderNames::MakeFolder(const Path& path) { return CreateFolder(path); }

std::optional<FileInfo> FolderNames::Query(const Path& path) { return QueryFile(path); }

}  // namespace platform
