// The routines that move the application between the bundle, archive files and folders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/temporary_file.h"
#include "resources/resource_registry.h"
#include "zip/zipper.h"

namespace launcher {

// Writes the value of the registered resource `resource_name` to `file_name`. Raises before
// creating the file when no such resource is registered, and when the value was not written
// whole.
void SaveResourceToFile(const resources::ResourceRegistry& registry,
                        const std::string& resource_name, const platform::Path& file_name);

// Extracts the archive into the folder `target` (mode 0), or every file entry of it into the
// one file `target` (any other mode).
void ExtractArchive(const platform::Path& archive, const platform::Path& target, std::int32_t mode);

// Packs the regular files directly inside `folder` (which ends with a separator) into a new
// archive that replaces `archive` only once it is complete. A folder without files leaves the
// existing archive as it is.
void PackFolder(const platform::Path& folder, const platform::Path& archive);

// The regular files directly inside a folder, listed and ready to be packed: PackFolder's
// first half, for a caller that decides itself where the archive goes.
class FolderPack {
 public:
  // Raises EConvertError naming a file whose name the system code page, in which the archive
  // stores names, cannot spell: it would be lost, or stored under another name.
  explicit FolderPack(const platform::Path& folder);
  FolderPack(const FolderPack&) = delete;
  FolderPack& operator=(const FolderPack&) = delete;

  bool Empty() const { return writer_.Entries().Count() == 0; }
  // Writes the archive into `archive`, a temporary file, and leaves it closed and complete.
  void WriteTo(platform::TemporaryFile& archive);

 private:
  zip::TZipper writer_;
  std::vector<std::unique_ptr<platform::TFileStream>> system_files_;
};

}  // namespace launcher
