// The file operations of one output tree (output_tree.h), and what they learn of the names its
// folders hold. Only the tree uses them.
//
// Names match without regard to case (see native.h). Where the file system does not do that
// itself (POSIX), a name missing as spelt is looked up by reading its folder, so a tree that
// creates many names in one folder would read it again for each. Through its FolderNames the
// tree has each folder read once, and again only when something else changed it. Where the
// system matches case itself (Windows) they hold nothing, and the operations are native.h's.
#pragma once

#include <memory>
#include <optional>

#include "platform/native.h"
#include "platform/path.h"

namespace platform {

// Lives as long as its tree; may be used by the tree's threads at once.
class FolderNames {
 public:
  FolderNames();
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;
  ~FolderNames();

  // As NativeFile::Open(path, FileAccess::kCreate, FileShare::kExclusive), CreateFolder and
  // QueryFile (native.h).
  NativeFile MakeFile(const Path& path);
  bool MakeFolder(const Path& path);
  std::optional<FileInfo> Query(const Path& path);

  class Knowledge;  // the backend's own; never used above the platform layer
  Knowledge* Known() const { return knowledge_.get(); }

 private:
  std::unique_ptr<Knowledge> knowledge_;
};

}  // namespace platform
